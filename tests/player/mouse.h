#pragma once
// Real mouse input for the player's window tests: Qt mouse events sent to the widgets behind kit controls,
// so what Qt makes of a click (a double-click, a click on a slider's groove) is what the handlers see.
#include <QApplication>
#include <QEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <vector>

#include "platform/kit/controls.h"
#include "platform/kit/internal/widgets.h"

namespace playertest {

inline QWidget* WidgetOf(kit::Control& control) {
    return control.Impl().widget.data();
}

inline void ClickOn(kit::Control& control) {
    QTest::mouseClick(WidgetOf(control), Qt::LeftButton);
}

// The centre of an item of an icon list, in its viewport; false when the item is not on screen.
inline bool ItemPoint(kit::IconList& list, int item, QPoint& point) {
    auto* widget = static_cast<kit::detail::IconListWidget*>(WidgetOf(list));
    QWidget* viewport = widget->viewport();
    int first = -1, last = -1;
    for (int y = 0; y < viewport->height(); ++y) {
        if (widget->ItemAt(QPoint(10, y)) == item) {
            last = y;
            if (first < 0)
                first = y;
        }
    }
    if (first < 0)
        return false;
    point = QPoint(10, (first + last) / 2);
    return true;
}

inline bool DoubleClickItem(kit::IconList& list, int item) {
    QPoint point;
    if (!ItemPoint(list, item, point))
        return false;
    auto* widget = static_cast<kit::detail::IconListWidget*>(WidgetOf(list));
    QTest::mouseDClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    return true;
}

// A click on a slider's groove at a fraction of its length (from its start: the left end, or the top of a
// vertical slider).
inline void ClickSliderAt(kit::Slider& slider, double fraction) {
    QWidget* widget = WidgetOf(slider);
    const QPoint point = slider.Vertical()
                             ? QPoint(widget->width() / 2, static_cast<int>(widget->height() * fraction))
                             : QPoint(static_cast<int>(widget->width() * fraction), widget->height() / 2);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
}

// The centre of a slider's thumb, where a drag starts.
inline QPoint SliderThumb(kit::Slider& slider) {
    auto* widget = static_cast<QSlider*>(WidgetOf(slider));
    QStyleOptionSlider option;
    option.initFrom(widget);
    option.orientation = widget->orientation();
    option.minimum = widget->minimum();
    option.maximum = widget->maximum();
    option.sliderPosition = widget->sliderPosition();
    option.sliderValue = widget->value();
    option.singleStep = widget->singleStep();
    option.pageStep = widget->pageStep();
    option.upsideDown = widget->orientation() == Qt::Horizontal
                            ? widget->invertedAppearance() != (option.direction == Qt::RightToLeft)
                            : !widget->invertedAppearance();
    option.subControls = QStyle::SC_SliderHandle;
    return widget->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, widget)
        .center();
}

// Presses the mouse at one point of a slider, moves it through the others, and lets go at the last.
inline void DragSlider(kit::Slider& slider, const std::vector<QPoint>& points) {
    QWidget* widget = WidgetOf(slider);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        QTest::mouseMove(widget, points[i]);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, points.back());
}

// True when the control is what the window shows at the control's centre (no other control covers it).
inline bool OnTop(kit::Control& control) {
    QWidget* widget = WidgetOf(control);
    QWidget* window = widget->window();
    QWidget* shown = window->childAt(widget->mapTo(window, widget->rect().center()));
    return shown != nullptr && (shown == widget || widget->isAncestorOf(shown));
}

// The mouse leaves a control.
inline void LeaveControl(kit::Control& control) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(WidgetOf(control), &leave);
}

}  // namespace playertest
