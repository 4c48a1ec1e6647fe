#pragma once
// Real mouse and key events on the kit's controls, as a user makes them: QTest sends them to the control's
// Qt widget, so what Qt makes of them (a click on a check box's box, a key on a slider) reaches the handlers
// the way a user's does.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <string>

#include "platform/kit/controls.h"
#include "platform/kit/internal/control_impl.h"
#include "platform/kit/internal/window_impl.h"
#include "platform/kit/window.h"

namespace playertest {

inline QWidget* WidgetOf(kit::Control& control) {
    QWidget* widget = control.Impl().widget.data();
    EXPECT_NE(widget, nullptr) << "no widget for " << control.Name();
    return widget;
}

// A left click at the centre of the control (check boxes and radio buttons: on their box).
inline void Click(kit::Control& control) {
    QWidget* widget = WidgetOf(control);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible()) << control.Name() << " is not visible, a user could not click it";
    const bool box = control.GetKind() == kit::Kind::CheckBox || control.GetKind() == kit::Kind::RadioButton;
    const QPoint at = box ? QPoint(8, widget->height() / 2) : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// A left click at a point inside the control.
inline void ClickAt(kit::Control& control, int x, int y) {
    QWidget* widget = WidgetOf(control);
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

inline void Key(kit::Control& control, Qt::Key key, int times = 1) {
    QWidget* widget = WidgetOf(control);
    ASSERT_NE(widget, nullptr);
    widget->setFocus();
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(widget, key);
    }
}

// Replaces the text of an edit box by typing (an ASCII text).
inline void Type(kit::Control& control, const std::string& ascii) {
    QWidget* widget = WidgetOf(control);
    ASSERT_NE(widget, nullptr);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Backspace);
    QTest::keyClicks(widget, QString::fromStdString(ascii));
}

// A push button inside a control's widget, found by its object name (the colour picker's "ok", "cancel").
inline void ClickChild(kit::Control& control, const char* objectName) {
    QWidget* widget = WidgetOf(control);
    ASSERT_NE(widget, nullptr);
    auto* child = widget->findChild<QAbstractButton*>(QString::fromLatin1(objectName));
    ASSERT_NE(child, nullptr) << objectName;
    QTest::mouseClick(child, Qt::LeftButton, Qt::NoModifier, child->rect().center());
}

// A click on caption button `number` (from 1) of a window's frame.
inline void ClickCaptionButton(kit::Window& window, int number) {
    auto& buttons = window.Impl().captionButtons;
    ASSERT_GE(static_cast<int>(buttons.size()), number);
    QToolButton* button = buttons[number - 1].data();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

}  // namespace playertest
