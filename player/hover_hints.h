#pragma once
// The hover feedback the player's windows share: over a control the window's pointer turns into the hand and
// a short hint pops up below the pointer; leaving brings the arrow back and closes the hint.
#include <span>
#include <string_view>

namespace kit {
class Window;
}

// The hint `below` pixels under the pointer.
void PopupHintBelowPointer(std::string_view text, int below = 20);

// The hand on `window` and the hint below the pointer.
void EnterWithHint(kit::Window& window, std::string_view text);

// The arrow back on `window` and the hint closed.
void LeaveWithHint(kit::Window& window);

// A control's enter and leave handlers.
struct HoverBinding {
    const char* control;
    void (*enter)();
    void (*leave)();  // null: the leave event belongs to another part of the window
};

// Binds each present control's enter and leave events, and the frame's caption hover (the caption button
// under the pointer from 1; below 1 when the pointer is on none).
void AttachHoverBindings(kit::Window& window, std::span<const HoverBinding> bindings,
                         void (*captionHover)(int index));
