/*
 * Builds the skin window's layout once and returns the same instance on every later call.
 * skin_window.cpp looks its controls up by these name strings, so renaming a control here means
 * changing the matching lookup there.
 */
#include "player/skin_window/skin_window.h"

namespace {

kit::Form BuildSkinWindowForm() {
    using kit::Kind;
    kit::Form form;
    form.left = 50;
    form.top = 50;
    form.width = 534;
    form.height = 488;
    form.title = "";
    const char* kGroup = "分组框EX1";
    // The third field names the containing control, and is empty for controls placed on the window
    // itself.
    form.controls = {
        {Kind::SkinControl, "窗口EX1", "", 0, 0, 48, 48, ""},
        {Kind::CommonDialog, "通用对话框1", "", 0, 0, 0, 0, ""},
        {Kind::GroupBox, kGroup, "", 0, 32, 536, 440, ""},
        {Kind::ColourPicker, "选色板EX1", kGroup, 8, 0, 520, 288, ""},
        {Kind::Label, "标签EX1", kGroup, 8, 304, 64, 32, "列表透明:"},
        {Kind::Slider, "滑块条EX1", kGroup, 74, 309, 184, 19, ""},
        {Kind::Label, "标签EX2", kGroup, 272, 304, 64, 32, "皮肤透明:"},
        {Kind::Slider, "滑块条EX2", kGroup, 338, 309, 184, 24, ""},
        {Kind::Label, "标签EX3", kGroup, 16, 336, 512, 56, ""},
        {Kind::Button, "按钮EX2默认", kGroup, 16, 392, 108, 48, "恢复默认"},
        {Kind::Button, "按钮EX4全透明", kGroup, 133, 392, 108, 48, "皮肤全透明"},
        {Kind::Button, "按钮EX1自定义", kGroup, 250, 392, 108, 48, "自定义皮肤"},
        {Kind::Button, "按钮EX3退出", kGroup, 367, 392, 152, 48, "应用并退出"},
    };
    return form;
}

}  // namespace

const kit::Form& SkinWindowForm() {
    // The function-local static is built on the first call only, and C++ makes that first build
    // safe even when two threads call at once.
    static const kit::Form form = BuildSkinWindowForm();
    return form;
}
