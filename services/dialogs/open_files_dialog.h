#pragma once
// The open dialog with several files selectable at once. Texts are GBK; paths are the absolute paths of
// the system ("/home/..."), as the file layer takes them.
#include <string>
#include <string_view>

namespace kit {
class Window;
}

// Shows the dialog over `owner` (may be null) with the title, the filter ("音频文件|*.mp3": pairs of a
// description and a pattern) and the starting folder. Returns the full path of each chosen file, in the
// dialog's order, joined by ";" (nothing after the last), or "" when the user cancels or the dialog fails.
std::string OpenFilesDialog(kit::Window* owner, std::string_view title, std::string_view filter,
                            std::string_view startFolder);
