#include "platform/kit/tooltip.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "platform/kit/internal/qt_text.h"
#include "platform/kit/runtime.h"

namespace kit {

namespace {

// The tip is a window of its own rather than Qt's tooltip: Qt's hides itself whenever the pointer leaves any
// widget or a button is pressed, while the kit's stays until its display time ends or the program closes or
// replaces it. It takes no input and no focus, so showing it under the pointer never makes a control leave.
struct TooltipState {
    TooltipSettings settings;
    std::string text;
    Point position;
    QTimer* delay = nullptr;
    QTimer* expiry = nullptr;
    QPointer<QLabel> label;
};

TooltipState& State() {
    static TooltipState state;
    return state;
}

// Where Qt places a tip relative to the requested point, kept so the tip sits just below the pointer.
constexpr int kBelowPointX = 2;
constexpr int kBelowPointY = 16;

QLabel& Label() {
    TooltipState& state = State();
    if (!state.label) {
        state.label =
            new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                    Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint);
        state.label->setAttribute(Qt::WA_ShowWithoutActivating);
        state.label->setAttribute(Qt::WA_TransparentForMouseEvents);
        state.label->setMargin(3);
    }
    return *state.label;
}

void Style(QLabel& label, const TooltipSettings& settings) {
    // Dark text on a light tip keeps it readable; the border takes the second colour.
    const QColor text = detail::ColourFromArgb(settings.textColour);
    const QColor border = detail::ColourFromArgb(settings.borderColour);
    label.setStyleSheet(QStringLiteral("QLabel{background:#ffffe1;color:%1;border:1px solid %2;}")
                            .arg(text.name(QColor::HexArgb), border.name(QColor::HexArgb)));
}

void ShowNow() {
    TooltipState& state = State();
    if (state.text.empty()) {
        return;
    }
    QLabel& label = Label();
    Style(label, state.settings);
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
    QObject::connect(state.expiry, &QTimer::timeout, [] {
        State().text.clear();
        HideNow();
    });
}

}  // namespace

void SetupTooltip(const TooltipSettings& settings) {
    EnsureApplication();
    State().settings = settings;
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
