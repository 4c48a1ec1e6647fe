#include "platform/kit/tooltip.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "platform/kit/internal/event_source.h"
#include "platform/kit/internal/qt_text.h"
#include "platform/kit/runtime.h"

namespace kit {

namespace {

// The tip is a window of its own rather than Qt's tooltip: Qt's hides itself whenever the pointer leaves any
// widget or a button is pressed, while the kit's stays until its display time ends or the program closes or
// replaces it. It takes no input and no focus, so showing it under the pointer never makes a control leave.
// A tip popped up while the program answers a control's event belongs to that control: it goes when the
// control hides or its window closes, since nothing of it is left on the screen to explain.
struct TooltipState {
    TooltipSettings settings;
    std::string text;
    Point position;
    QTimer* delay = nullptr;
    QTimer* expiry = nullptr;
    QPointer<QLabel> label;
    QPointer<QWidget> owner;
    QObject* ownerWatch = nullptr;
};

TooltipState& State() {
    static TooltipState state;
    return state;
}

// Closes the tip when its control hides (a hidden window hides every control in it) or goes away.
class OwnerWatch : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched == State().owner) {
            CloseTooltip();
        }
        return QObject::eventFilter(watched, event);
    }
};

void ReleaseOwner() {
    TooltipState& state = State();
    if (state.owner && state.ownerWatch) {
        state.owner->removeEventFilter(state.ownerWatch);
        QObject::disconnect(state.owner, &QObject::destroyed, state.ownerWatch, nullptr);
    }
    state.owner = nullptr;
}

void TakeOwner(QWidget* owner) {
    TooltipState& state = State();
    if (owner == state.owner) {
        return;
    }
    ReleaseOwner();
    if (!owner) {
        return;
    }
    if (!state.ownerWatch) {
        state.ownerWatch = new OwnerWatch();
    }
    state.owner = owner;
    owner->installEventFilter(state.ownerWatch);
    QObject::connect(owner, &QObject::destroyed, state.ownerWatch, [] { CloseTooltip(); });
}

// Where Qt places a tip relative to the requested point, kept so the tip sits just below the pointer.
constexpr int kBelowPointX = 2;
constexpr int kBelowPointY = 16;

void Style(QLabel& label, const TooltipSettings& settings) {
    // Dark text on a light tip keeps it readable; the border takes the second colour.
    const QColor text = detail::ColourFromArgb(settings.textColour);
    const QColor border = detail::ColourFromArgb(settings.borderColour);
    label.setStyleSheet(QStringLiteral("QLabel{background:#ffffe1;color:%1;border:1px solid %2;}")
                            .arg(text.name(QColor::HexArgb), border.name(QColor::HexArgb)));
}

QLabel& Label() {
    TooltipState& state = State();
    if (!state.label) {
        state.label =
            new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                    Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint);
        state.label->setAttribute(Qt::WA_ShowWithoutActivating);
        state.label->setAttribute(Qt::WA_TransparentForMouseEvents);
        state.label->setMargin(3);
        Style(*state.label, state.settings);
    }
    return *state.label;
}

void ShowNow() {
    TooltipState& state = State();
    if (state.text.empty()) {
        return;
    }
    QLabel& label = Label();
    label.setText(detail::ToQt(state.text));
    label.adjustSize();
    QPoint at(state.position.x + kBelowPointX, state.position.y + kBelowPointY);
    if (QScreen* screen = QGuiApplication::screenAt(at) ? QGuiApplication::screenAt(at)
                                                        : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - label.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - label.height())));
    }
    label.move(at);
    label.show();
    label.raise();
    state.expiry->start(std::max(0, state.settings.durationMs));
}

void HideNow() {
    TooltipState& state = State();
    if (state.label) {
        state.label->hide();
    }
}

void EnsureTimers() {
    TooltipState& state = State();
    if (state.delay) {
        return;
    }
    state.delay = new QTimer();
    state.delay->setSingleShot(true);
    QObject::connect(state.delay, &QTimer::timeout, [] { ShowNow(); });
    state.expiry = new QTimer();
    state.expiry->setSingleShot(true);
    QObject::connect(state.expiry, &QTimer::timeout, [] { CloseTooltip(); });
}

}  // namespace

void SetupTooltip(const TooltipSettings& settings) {
    EnsureApplication();
    TooltipState& state = State();
    state.settings = settings;
    // The look is set here, once per setup, not each time the tip shows: a style sheet polishes afresh.
    if (state.label) {
        Style(*state.label, settings);
    }
}

const TooltipSettings& CurrentTooltipSettings() {
    return State().settings;
}

void PopupTooltip(std::string_view text, Point screen) {
    EnsureApplication();
    EnsureTimers();
    TooltipState& state = State();
    state.text = std::string(text);
    state.position = {screen.x + state.settings.offsetX, screen.y + state.settings.offsetY};
    state.expiry->stop();
    TakeOwner(detail::EventSource::Current());
    if (state.label && state.label->isVisible()) {
        // A tip already up changes text and place at once, as moving between caption buttons shows.
        ShowNow();
        return;
    }
    state.delay->start(std::max(0, state.settings.delayMs));
}

void CloseTooltip() {
    TooltipState& state = State();
    state.text.clear();
    if (state.delay) {
        state.delay->stop();
        state.expiry->stop();
    }
    ReleaseOwner();
    HideNow();
}

std::string TooltipText() {
    return State().text;
}
Point TooltipPosition() {
    return State().position;
}
bool TooltipVisible() {
    const TooltipState& state = State();
    return state.label && state.label->isVisible();
}

}  // namespace kit
