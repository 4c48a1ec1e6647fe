#pragma once
// The kit's tooltip component, shared by the whole program: set up once with its two times and an offset
// from the pointer, then popped up with a text at a screen position and closed. Texts are GBK.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kit/types.h"

namespace kit {

struct TooltipSettings {
    int delayMs = 500;       // from the pop-up request until the tip shows
    int durationMs = 10000;  // how long it stays
    int offsetX = 0;         // added to the position given to PopupTooltip
    int offsetY = 0;
    std::uint32_t textColour = 0xFF000000;    // ARGB
    std::uint32_t borderColour = 0xFF000000;  // ARGB
};

void SetupTooltip(const TooltipSettings& settings);
const TooltipSettings& CurrentTooltipSettings();
void PopupTooltip(std::string_view text, Point screen);
void CloseTooltip();
// The text of the tip that is shown or waiting to show; empty after CloseTooltip.
std::string TooltipText();
// Where the tip shows (the requested position plus the offset).
Point TooltipPosition();
// True while the tip is on the screen (after its delay, until closed or its display time ends).
bool TooltipVisible();

}  // namespace kit
