/*
 * Clicks a kit control through QTest on the widget its implementation holds, and returns false
 * when that widget pointer is null.
 */
#include "tests/support/real_input.h"

#include <QTest>
#include <QWidget>

#include "platform/kit/internal/control_impl.h"

namespace testsupport {

bool ClickControl(kit::Control& control) {
    QWidget* widget = control.Impl().widget.data();
    if (widget == nullptr) {
        return false;
    }
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    return true;
}

}  // namespace testsupport
