#include "platform/kit/tooltip.h"

#include <QPalette>
#include <QTimer>
#include <QToolTip>

#include "platform/kit/internal/qt_text.h"
#include "platform/kit/runtime.h"

namespace kit {

namespace {

struct TooltipState {
    TooltipSettings settings;
    std::string text;
    Point position;
    QTimer* delay = nullptr;
};

TooltipState& State() {
    static TooltipState state;
    return state;
}

}  // namespace

void SetupTooltip(const TooltipSettings& settings) {
    EnsureApplication();
    State().settings = settings;
    // Black text on the light tip background keeps the tip readable; the border takes the second colour.
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipText, detail::ColourFromArgb(settings.textColour));
    palette.setColor(QPalette::WindowText, detail::ColourFromArgb(settings.borderColour));
    QToolTip::setPalette(palette);
}

const TooltipSettings& CurrentTooltipSettings() {
    return State().settings;
}

void PopupTooltip(std::string_view text, Point screen) {
    EnsureApplication();
    TooltipState& state = State();
    state.text = std::string(text);
    state.position = {screen.x + state.settings.offsetX, screen.y + state.settings.offsetY};
    if (!state.delay) {
        state.delay = new QTimer();
        state.delay->setSingleShot(true);
        QObject::connect(state.delay, &QTimer::timeout, [] {
            TooltipState& s = State();
            if (!s.text.empty()) {
                QToolTip::showText(QPoint(s.position.x, s.position.y), detail::ToQt(s.text), nullptr, QRect(),
                                   s.settings.durationMs);
            }
        });
    }
    state.delay->start(std::max(0, state.settings.delayMs));
}

void CloseTooltip() {
    TooltipState& state = State();
    state.text.clear();
    if (state.delay) {
        state.delay->stop();
    }
    QToolTip::hideText();
}

std::string TooltipText() {
    return State().text;
}
Point TooltipPosition() {
    return State().position;
}

}  // namespace kit
