/*
 * Shows the kit's open-file dialog with multiple selection and returns the chosen paths joined by
 * ";", skipping empty paths. When no path comes back, the result is an empty string.
 */
#include "services/dialogs/open_files_dialog.h"

#include "platform/kit/runtime.h"

std::string OpenFilesDialog(kit::Window* /*owner: the kit puts its dialogs over the active window*/,
                            std::string_view title, std::string_view filter, std::string_view startFolder) {
    kit::FileDialogOptions options;
    options.title = std::string(title);
    options.filter = std::string(filter);
    options.folder = std::string(startFolder);
    options.multiple = true;
    std::string joined;
    for (const std::string& path : kit::OpenFileDialog(options)) {
        if (path.empty()) {
            continue;
        }
        if (!joined.empty()) {
            joined += ';';
        }
        joined += path;
    }
    return joined;
}
