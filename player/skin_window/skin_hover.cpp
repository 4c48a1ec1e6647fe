/*
 * Hover handlers of the skin window. Most controls show a hint on enter through EnterWithHint on
 * the skin window and undo it on leave through LeaveWithHint. The sliders' leave only closes the
 * tooltip, and the transparent-look button also fills and clears label 标签EX3. One static table
 * binds every enter and leave pair together with the frame's caption hover.
 */
#include "player/skin_window/skin_hover.h"

#include <string_view>

#include "platform/kit/runtime.h"
#include "platform/kit/tooltip.h"
#include "platform/kit/window.h"
#include "player/hover_hints.h"
#include "player/skin_window/skin_window.h"

namespace {

// Both helpers act on the window Skins() returns, so they need the skin window to exist.
void Enter(std::string_view text) {
    EnterWithHint(Skins().Window(), text);
}

void Leave() {
    LeaveWithHint(Skins().Window());
}

}  // namespace

void OnColourPickerMouseEnter() {
    Enter("鼠标左键按下来选择颜色");
}
void OnColourPickerMouseLeave() {
    Leave();
}

// Leaving a transparency slider keeps the hand until another control's leave brings the arrow back.
void OnListAlphaSliderMouseEnter() {
    Enter("鼠标左键按下并且左右拖动");
}
void OnListAlphaSliderMouseLeave() {
    kit::CloseTooltip();
}

void OnSkinAlphaSliderMouseEnter() {
    Enter("鼠标左键按下并且左右拖动");
}
void OnSkinAlphaSliderMouseLeave() {
    kit::CloseTooltip();
}

void OnDefaultSkinButtonMouseEnter() {
    Enter("重置窗口布局");
}
void OnDefaultSkinButtonMouseLeave() {
    Leave();
}

void OnCustomSkinButtonMouseEnter() {
    Enter("选择一张图片作为软件皮肤");
}
void OnCustomSkinButtonMouseLeave() {
    Leave();
}

void OnTransparentSkinButtonMouseEnter() {
    Enter("全透明");
    // The explanation lasts only while the pointer is on the button; the leave handler clears it.
    Skins().Get<kit::Label>("标签EX3").SetCaption(
        "此模式下窗口全透明 鼠标可以穿透软件点击其他软件 点击歌手头像可以拖动窗口  "
        "强制了本软件为最前端显示 恢复默认或者重启软件此设置失效");
}
void OnTransparentSkinButtonMouseLeave() {
    // The label is cleared before the common leave.
    Skins().Get<kit::Label>("标签EX3").SetCaption("");
    Leave();
}

void OnSkinExitButtonMouseEnter() {
    Enter("保存设置并退出设置窗口");
}
void OnSkinExitButtonMouseLeave() {
    Leave();
}

void OnSkinCaptionButtonHover(int index) {
    // Only caption button 1, the frame's close button, gets a hint, with an offset of 16. Any
    // other index, including none under the pointer, closes the tooltip.
    if (index != 1) {
        kit::CloseTooltip();
        return;
    }
    PopupHintBelowPointer("关闭", 16);
}

void AttachSkinHoverHandlers(kit::Window& window) {
    // Built once and kept for the program's life. Each row gives a control's name, its enter
    // handler and its leave handler.
    static const HoverBinding kBindings[] = {
        {"选色板EX1", OnColourPickerMouseEnter, OnColourPickerMouseLeave},
        {"滑块条EX1", OnListAlphaSliderMouseEnter, OnListAlphaSliderMouseLeave},
        {"滑块条EX2", OnSkinAlphaSliderMouseEnter, OnSkinAlphaSliderMouseLeave},
        {"按钮EX2默认", OnDefaultSkinButtonMouseEnter, OnDefaultSkinButtonMouseLeave},
        {"按钮EX1自定义", OnCustomSkinButtonMouseEnter, OnCustomSkinButtonMouseLeave},
        {"按钮EX4全透明", OnTransparentSkinButtonMouseEnter, OnTransparentSkinButtonMouseLeave},
        {"按钮EX3退出", OnSkinExitButtonMouseEnter, OnSkinExitButtonMouseLeave},
    };
    AttachHoverBindings(window, kBindings, OnSkinCaptionButtonHover);
}
