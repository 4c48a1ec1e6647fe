#pragma once
// How a label of the kit shows its text: the lines it wraps it into with its own font and width, and
// whether all of them fit its height. For the window tests (Qt).
#include <QLabel>
#include <QString>

#include "platform/kit/internal/widgets.h"

namespace testsupport {

// True when every line of the label's text shows inside its height.
inline bool TextFitsHeight(const QLabel& label) {
    return label.heightForWidth(label.width()) <= label.height();
}

// True when some line of the label shows the whole of part (an address that must not be cut in two).
inline bool OnOneLine(const QLabel& label, const QString& part) {
    const auto* kitLabel = dynamic_cast<const kit::detail::LabelWidget*>(&label);
    if (!kitLabel) {
        return false;
    }
    for (const QString& line : kitLabel->ShownLines()) {
        if (line.contains(part)) {
            return true;
        }
    }
    return false;
}

}  // namespace testsupport
