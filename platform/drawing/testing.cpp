/*
 * Drives layered windows in tests as the desktop would. It sets the seams that WorkArea and
 * ResolveFamily read, sends real Qt mouse and close events to the window's widget, and reads back
 * the input region and the painted picture. Window calls go through Widget, which yields null once
 * the window is gone, so these calls then do nothing, return false or give a null bitmap.
 */
#include "platform/drawing/testing.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "platform/drawing/internal/drawing_impl.h"

namespace drawing {

namespace {
QWidget* Widget(const LayeredWindow& window) {
    return window.IsWindow() ? window.GetImpl().widget.data() : nullptr;
}
}  // namespace

namespace testing {

void SetWorkArea(std::optional<Rect> area) {
    detail::GetSeams().workArea = area;
}

void SetFontFilter(std::function<bool(std::u16string_view)> installed) {
    detail::GetSeams().fontInstalled = std::move(installed);
}

void ResetAll() {
    // Restores the defaults: no work area and no font filter.
    detail::GetSeams() = detail::Seams{};
}

void MousePress(LayeredWindow& window, bool left, int x, int y) {
    if (QWidget* widget = Widget(window)) {
        // Points are in window coordinates; any button that is not left is sent as right.
        QTest::mousePress(widget, left ? Qt::LeftButton : Qt::RightButton, Qt::NoModifier, QPoint(x, y));
    }
}

void MouseMove(LayeredWindow& window, int x, int y) {
    if (QWidget* widget = Widget(window)) {
        QTest::mouseMove(widget, QPoint(x, y));
    }
}

void MouseRelease(LayeredWindow& window, bool left, int x, int y) {
    if (QWidget* widget = Widget(window)) {
        QTest::mouseRelease(widget, left ? Qt::LeftButton : Qt::RightButton, Qt::NoModifier, QPoint(x, y));
    }
}

bool RequestClose(LayeredWindow& window) {
    QWidget* widget = Widget(window);
    if (widget == nullptr) {
        return false;
    }
    const bool closed = widget->close();
    // Flushing DeferredDelete runs the deletion that WA_DeleteOnClose queued, so an honoured close
    // has removed the widget by the time this returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return closed;
}

void EndSession() {
    detail::NotifyEndSession();
}

bool TakesInputAt(const LayeredWindow& window, int x, int y) {
    QWidget* widget = Widget(window);
    if (widget == nullptr || !widget->rect().contains(x, y)) {
        return false;
    }
    const LayeredWindow::Impl& impl = window.GetImpl();
    // Reads the stored region, so this also answers on offscreen platforms, where no mask is set.
    return impl.inputEverywhere || impl.inputRegion.contains(QPoint(x, y));
}

Bitmap Grab(const LayeredWindow& window) {
    Bitmap bitmap;
    if (QWidget* widget = Widget(window)) {
        // grab renders the widget through its own paintEvent; the conversion matches the
        // premultiplied format that BitmapData holds.
        bitmap.Data().image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return bitmap;
}

}  // namespace testing
}  // namespace drawing
