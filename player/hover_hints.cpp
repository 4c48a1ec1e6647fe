/*
 * Gives the player's windows their hover feedback: pointer shape changes paired with a tooltip
 * just under the mouse, and one loop that wires each named control's enter and leave events, plus
 * the frame's caption hover, to plain function pointers.
 */
#include "player/hover_hints.h"

#include "platform/kit/runtime.h"
#include "platform/kit/tooltip.h"
#include "platform/kit/window.h"

void PopupHintBelowPointer(std::string_view text, int below) {
    const kit::Point mouse = kit::MousePosition();
    // With the default 20 and the pointer at (300, 100), the hint pops up at (300, 120).
    kit::PopupTooltip(text, {mouse.x, mouse.y + below});
}

void EnterWithHint(kit::Window& window, std::string_view text) {
    window.SetMousePointer(kit::Pointer::Hand);
    PopupHintBelowPointer(text);
}

void LeaveWithHint(kit::Window& window) {
    window.SetMousePointer(kit::Pointer::Arrow);
    kit::CloseTooltip();
}

void AttachHoverBindings(kit::Window& window, std::span<const HoverBinding> bindings,
                         void (*captionHover)(int index)) {
    for (const HoverBinding& binding : bindings) {
        kit::Control* control = window.Find(binding.control);
        // Bindings naming a control the window lacks are skipped without error.
        if (!control) {
            continue;
        }
        control->On(kit::Event::MouseEnter, [enter = binding.enter](const kit::EventArgs&) { enter(); });
        if (binding.leave) {
            control->On(kit::Event::MouseLeave, [leave = binding.leave](const kit::EventArgs&) { leave(); });
        }
    }
    // Bound once per call, even when the binding list is empty.
    window.Skin().On(kit::Event::CaptionButtonHover,
                     [captionHover](const kit::EventArgs& args) { captionHover(args.index); });
}
