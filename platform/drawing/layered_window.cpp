/*
 * Backs each LayeredWindow with a frameless, translucent Qt widget that paints only the last
 * bitmap handed to Update, with a mask cut to the picture's non-transparent pixels so input falls
 * through elsewhere. The widget holds a raw pointer to the window's Impl and forwards paint, mouse
 * and close events to the handlers stored there. Destroy detaches the widget before the Impl can
 * go. A set of live Impls lets the session-end signal, connected on the first Create, reach every
 * window's end-session handler. After a close or Destroy, most calls do nothing or return empty
 * values.
 */
#include "platform/drawing/layered_window.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QSessionManager>
#include <QWidget>
#include <QWindow>
#include <map>
#include <set>
#include <vector>

#include "platform/drawing/internal/drawing_impl.h"

namespace drawing {

namespace {

class SurfaceWidget;

}  // namespace

namespace detail {

// The live windows, told when the desktop session ends.
std::set<LayeredWindow::Impl*>& LiveWindows() {
    // A function-local static, so the set exists on first use whatever the order of static
    // initialisation.
    static std::set<LayeredWindow::Impl*> windows;
    return windows;
}

void NotifyEndSession() {
    // Walks a copy because a handler may destroy windows, which erases from the live set. The
    // count check skips an Impl destroyed by an earlier handler in the same pass.
    const std::set<LayeredWindow::Impl*> windows = LiveWindows();
    for (LayeredWindow::Impl* impl : windows) {
        if (LiveWindows().count(impl) != 0 && impl->endSessionHandler) {
            impl->endSessionHandler();
        }
    }
}

}  // namespace detail

namespace {

void ConnectSessionEnd() {
    static bool connected = false;
    // Before a QGuiApplication exists this returns without setting the flag, so a later Create
    // tries again.
    if (connected || qGuiApp == nullptr) {
        return;
    }
    connected = true;
    // The session manager emits commitDataRequest when the session is about to end, before the
    // windows close.
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, qGuiApp,
                     [](QSessionManager&) { detail::NotifyEndSession(); });
}

// The parts of the picture that are not fully transparent, as rows of runs.
QRegion OpaqueRegion(const QImage& image, bool& everywhere) {
    // Each run is a one-pixel-tall rectangle of consecutive pixels with non-zero alpha. For
    // example, a 4-pixel row with alphas 0, 255, 255, 0 gives the run (1, y, 2, 1) and sets
    // everywhere to false.
    std::vector<QRect> runs;
    // Stays true only when no pixel has alpha 0; an image without rows leaves it true with an
    // empty region.
    everywhere = true;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        const int width = image.width();
        while (x < width) {
            while (x < width && qAlpha(row[x]) == 0) {
                everywhere = false;
                ++x;
            }
            const int start = x;
            while (x < width && qAlpha(row[x]) != 0) {
                ++x;
            }
            if (x > start) {
                runs.emplace_back(start, y, x - start, 1);
            }
        }
    }
    QRegion region;
    if (!runs.empty()) {
        region.setRects(runs.data(), static_cast<int>(runs.size()));
    }
    return region;
}

class SurfaceWidget : public QWidget {
  public:
    // Parentless, so it is a top-level window. impl_ belongs to the LayeredWindow and is nulled by
    // Detach.
    explicit SurfaceWidget(LayeredWindow::Impl* impl, Qt::WindowFlags flags)
        : QWidget(nullptr, flags), impl_(impl) {}
    void Detach() { impl_ = nullptr; }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (impl_ == nullptr || impl_->picture.IsNull()) {
            return;
        }
        QPainter painter(this);
        // Source composition copies the bitmap's alpha as it is instead of blending it over the
        // backing, so transparent pixels stay transparent.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, impl_->picture.Data().image);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (impl_ != nullptr) {
            // Stored before the message is delivered, so a handler may call StartDragMove while
            // handling this press.
            impl_->lastPressGlobal = event->globalPosition();
        }
        // Every button but the right one reports as a left press; Deliver then drops the buttons
        // that are neither.
        Deliver(
            event->button() == Qt::RightButton ? MouseMessage::RightButtonDown : MouseMessage::LeftButtonDown,
            event->button());
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        // Only a left release ends the drag that follows the pointer.
        if (impl_ != nullptr && event->button() == Qt::LeftButton) {
            impl_->dragging = false;
        }
        Deliver(event->button() == Qt::RightButton ? MouseMessage::RightButtonUp : MouseMessage::LeftButtonUp,
                event->button());
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (impl_ != nullptr && impl_->dragging) {
            // The window moves by the pointer's travel since the press. A press at global (100,
            // 50) with the window at (10, 10) and the pointer now at (130, 45) puts the window at
            // (40, 5).
            const QPointF delta = event->globalPosition() - impl_->pressGlobal;
            move(impl_->pressWindowPos + delta.toPoint());
        }
        Deliver(MouseMessage::MouseMove, Qt::NoButton);
    }

    void closeEvent(QCloseEvent* event) override {
        if (impl_ != nullptr && impl_->closeHandler && !impl_->closeHandler()) {
            event->ignore();
            return;
        }
        if (impl_ != nullptr) {
            // WA_DeleteOnClose deletes the widget through the event loop later; the flag makes
            // IsWindow false at once.
            impl_->closed = true;
        }
        event->accept();
    }

  private:
    void Deliver(MouseMessage message, Qt::MouseButton button) {
        if (impl_ == nullptr || !impl_->mouseHandler) {
            return;
        }
        // Middle and extra buttons are swallowed; moves pass NoButton and go through.
        if (button != Qt::NoButton && button != Qt::LeftButton && button != Qt::RightButton) {
            return;
        }
        impl_->mouseHandler(message);
    }

    LayeredWindow::Impl* impl_;
};

}  // namespace

Rect WorkArea() {
    // A work area set by tests wins over the screen's.
    if (detail::GetSeams().workArea) {
        return *detail::GetSeams().workArea;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    const QRect area = screen->availableGeometry();
    // Right and bottom are exclusive: a 1920-pixel-wide area at left 0 gives right 1920.
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

LayeredWindow::LayeredWindow() : impl_(std::make_unique<Impl>()) {}

LayeredWindow::~LayeredWindow() {
    Destroy();
}

std::unique_ptr<LayeredWindow> LayeredWindow::Create(const Options& options) {
    if (qApp == nullptr || options.width <= 0 || options.height <= 0) {
        return nullptr;
    }
    ConnectSessionEnd();
    std::unique_ptr<LayeredWindow> window(new LayeredWindow());
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    if (options.topmost) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    if (options.tool) {
        // Tool keeps the window out of the taskbar, which is what InTaskbar reads back.
        flags |= Qt::Tool | Qt::WindowDoesNotAcceptFocus;
    }
    auto* widget = new SurfaceWidget(window->impl_.get(), flags);
    // The translucent background lets the picture's per-pixel alpha show; delete-on-close makes an
    // honoured close delete the widget.
    widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->setAttribute(Qt::WA_NoSystemBackground);
    widget->setAttribute(Qt::WA_DeleteOnClose);
    if (options.tool) {
        widget->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    widget->setWindowTitle(QString::fromStdString(options.title));
    widget->setGeometry(options.x, options.y, options.width, options.height);
    // The QPointer clears itself when the widget is deleted, so IsWindow also notices a deletion
    // after a close.
    window->impl_->widget = widget;
    detail::LiveWindows().insert(window->impl_.get());
    if (options.visible) {
        widget->show();
    }
    return window;
}

bool LayeredWindow::IsWindow() const {
    return impl_->widget && !impl_->closed;
}

bool LayeredWindow::Destroy() {
    // Erased first, so a session end during teardown can no longer reach this Impl.
    detail::LiveWindows().erase(impl_.get());
    QWidget* widget = impl_->widget.data();
    // Read before the pointer is cleared, because IsWindow reads it.
    const bool existed = IsWindow();
    impl_->widget.clear();
    if (widget != nullptr) {
        // The widget may outlive this object while its deferred deletion is pending, so it must
        // stop reaching the Impl first.
        static_cast<SurfaceWidget*>(widget)->Detach();
        if (impl_->closed) {
            // Already closed: its deletion is on its way.
            widget->hide();
        } else {
            delete widget;
        }
    }
    // Marks the window gone even when no widget was left.
    impl_->closed = true;
    return existed;
}

void LayeredWindow::Show() {
    if (IsWindow()) {
        impl_->widget->show();
    }
}

void LayeredWindow::Hide() {
    if (IsWindow()) {
        impl_->widget->hide();
    }
}

bool LayeredWindow::IsVisible() const {
    return IsWindow() && impl_->widget->isVisible();
}

Rect LayeredWindow::WindowRect() const {
    if (!IsWindow()) {
        return {};
    }
    const QRect g = impl_->widget->geometry();
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void LayeredWindow::SetGeometry(int x, int y, int width, int height) {
    if (IsWindow()) {
        // A width or height of 0 or less becomes 1.
        impl_->widget->setGeometry(x, y, std::max(1, width), std::max(1, height));
    }
}

void LayeredWindow::SetTopmost(bool on) {
    // An unchanged flag returns early, skipping the hide and show that a flag change causes.
    if (!IsWindow() || impl_->widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) {
        return;
    }
    const bool visible = impl_->widget->isVisible();
    impl_->widget->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing the flags hides a shown window.
    if (visible) {
        impl_->widget->show();
    }
}

bool LayeredWindow::Topmost() const {
    return IsWindow() && impl_->widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool LayeredWindow::InTaskbar() const {
    // The Tool flag alone decides the taskbar entry.
    return IsWindow() && !impl_->widget->windowFlags().testFlag(Qt::Tool);
}

std::string LayeredWindow::Title() const {
    return IsWindow() ? impl_->widget->windowTitle().toStdString() : std::string();
}

void LayeredWindow::Update(const Bitmap& picture) {
    if (!IsWindow() || picture.IsNull()) {
        return;
    }
    // Kept so that Picture returns it and paintEvent draws it.
    impl_->picture = picture;
    QWidget* widget = impl_->widget.data();
    // The window takes the picture's size, resizing only when the two differ.
    if (widget->size() != QSize(picture.Width(), picture.Height())) {
        widget->resize(picture.Width(), picture.Height());
    }
    // Input reaches the window only where its picture shows. Screens without windows of their own (the
    // offscreen platform) keep the region without a window shape.
    impl_->inputRegion = OpaqueRegion(picture.Data().image, impl_->inputEverywhere);
    if (QGuiApplication::platformName() != QLatin1String("offscreen") &&
        QGuiApplication::platformName() != QLatin1String("minimal")) {
        if (impl_->inputEverywhere) {
            // No pixel is transparent, so the whole window takes input.
            widget->clearMask();
        } else if (impl_->inputRegion.isEmpty()) {
            // An empty mask would mean no mask at all: a region out of reach instead.
            widget->setMask(QRegion(-1, -1, 1, 1));
        } else {
            widget->setMask(impl_->inputRegion);
        }
    }
    // Schedules a paintEvent, which draws the stored picture.
    widget->update();
}

const Bitmap& LayeredWindow::Picture() const {
    // Not guarded by IsWindow: after a Destroy this still returns the last picture.
    return impl_->picture;
}

void LayeredWindow::SetProperty(const std::string& name, std::intptr_t value) {
    if (IsWindow()) {
        // Setting a name again overwrites it. Values stay in the map after a Destroy, but Property
        // then answers 0.
        impl_->properties[name] = value;
    }
}

std::intptr_t LayeredWindow::Property(const std::string& name) const {
    if (!IsWindow()) {
        return 0;
    }
    const auto it = impl_->properties.find(name);
    return it == impl_->properties.end() ? 0 : it->second;
}

void LayeredWindow::StartDragMove() {
    if (!IsWindow()) {
        return;
    }
    QWindow* handle = impl_->widget->windowHandle();
    // startSystemMove returns false where the window system offers no move. The widget then
    // follows mouse moves until a left release.
    if (handle != nullptr && handle->startSystemMove()) {
        return;
    }
    impl_->dragging = true;
    // The drag is measured from the last press seen, so this call belongs in the handling of a
    // left press.
    impl_->pressGlobal = impl_->lastPressGlobal;
    impl_->pressWindowPos = impl_->widget->pos();
}

void LayeredWindow::OnMouse(std::function<void(MouseMessage)> handler) {
    // Replaces any earlier handler; an empty function stops the mouse messages, since Deliver
    // checks for one.
    impl_->mouseHandler = std::move(handler);
}

void LayeredWindow::OnCloseRequest(std::function<bool()> handler) {
    // An empty function lets every close go on.
    impl_->closeHandler = std::move(handler);
}

void LayeredWindow::OnEndSession(std::function<void()> handler) {
    impl_->endSessionHandler = std::move(handler);
}

}  // namespace drawing
