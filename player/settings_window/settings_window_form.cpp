/*
 * Describes the settings window's controls as one table, built once into a static form that every
 * SettingsWindow is constructed from. Each control names the group box that holds it. The five
 * group boxes' rectangles here are not where they appear, since ShowTab moves the shown one to
 * full width below the tab buttons.
 */
#include <string>

#include "player/settings_window/settings_window.h"

namespace {

// A section heading followed by two spaces and 55 hyphens as a rule line.
std::string Ruled(const char* text) {
    return std::string(text) + "  " + std::string(55, '-');
}

// The caption of a field of its own height on its left: its text stands on the field's line.
kit::ControlSpec FieldCaption(const char* name, const char* container, int left, int top, const char* text) {
    // 66 by 30, the height of the edit boxes beside it, with the text centred vertically so it
    // lines up with theirs.
    kit::ControlSpec spec{kit::Kind::Label, name, container, left, top, 66, 30, text};
    spec.textMiddle = true;
    return spec;
}

kit::Form BuildSettingsWindowForm() {
    using kit::Kind;
    kit::Form form;
    form.left = 50;
    form.top = 50;
    form.width = 554;
    form.height = 469;
    form.title = "";
    const char* kGeneral = "分组框_常规设置";
    const char* kFolders = "分组框_目录设置";
    const char* kHotkeys = "分组框_热键设置";
    const char* kUpdate = "分组框_软件更新";
    const char* kAudio = "分组框_音频设置";
    // The tab buttons sit side by side at 108-pixel steps, top 30, height 38.
    // LayoutTabsAndLoadGeneralSettings later spreads them to a fifth of the window width each.
    form.controls = {
        {Kind::SkinControl, "窗口EX1", "", 0, 0, 48, 48, ""},
        {Kind::Button, "按钮_常规设置", "", 0, 30, 108, 38, "常规设置"},
        {Kind::Button, "按钮_目录设置", "", 108, 30, 108, 38, "目录设置"},
        {Kind::Button, "按钮_热键设置", "", 216, 30, 108, 38, "热键设置"},
        {Kind::Button, "按钮_软件更新", "", 324, 30, 108, 38, "软件更新"},
        {Kind::Button, "按钮_音频设置", "", 432, 30, 108, 38, "音频设置"},
        {Kind::GroupBox, kGeneral, "", 120, 408, 136, 48, ""},
        {Kind::Label, "标签EX8", kGeneral, 44, 46, 456, 24, Ruled("启动和关闭时")},
        {Kind::CheckBox, "选择框EX1", kGeneral, 48, 96, 152, 40, "播放助手问候音"},
        {Kind::CheckBox, "选择框EX2", kGeneral, 232, 96, 152, 40, "不要播放助手问候音"},
        {Kind::Label, "标签EX9", kGeneral, 44, 153, 456, 24, Ruled("关闭主面板时时")},
        {Kind::RadioButton, "单选框_不退出", kGeneral, 44, 190, 256, 40, "最小化到系统托盘，不退出程序"},
        {Kind::RadioButton, "单选框_退出", kGeneral, 44, 242, 256, 40, "退出程序"},
        {Kind::GroupBox, kFolders, "", 464, 184, 120, 115, ""},
        FieldCaption("标签EX1", kFolders, 44, 46, "下载目录："),
        {Kind::EditBox, "编辑框_下载目录", kFolders, 116, 46, 300, 30, ""},
        {Kind::Button, "按钮EX1", kFolders, 424, 46, 78, 30, "更改目录"},
        FieldCaption("标签EX2", kFolders, 44, 93, "缓存目录："),
        {Kind::EditBox, "编辑框_缓存目录", kFolders, 116, 93, 300, 30, ""},
        {Kind::Button, "按钮EX2", kFolders, 424, 93, 78, 30, "更改目录"},
        FieldCaption("标签EX7", kFolders, 44, 137, "缓存大小："),
        {Kind::EditBox, "编辑框_缓存大小", kFolders, 116, 137, 300, 30, ""},
        {Kind::Button, "按钮EX8", kFolders, 424, 137, 78, 30, "手动清理"},
        {Kind::GroupBox, kHotkeys, "", 24, 80, 448, 320, ""},
        {Kind::Label, "标签EX10", kHotkeys, 96, 112, 312, 80, "内测中 暂不开放此功能"},
        {Kind::GroupBox, kUpdate, "", 504, 320, 48, 96, ""},
        {Kind::Label, "标签EX3", kUpdate, 56, 40, 416, 112, "软件更新"},
        {Kind::Label, "标签EX4", kUpdate, 61, 208, 155, 32, "当前版本："},
        {Kind::Label, "标签EX5", kUpdate, 61, 248, 203, 32, "服务器版本："},
        {Kind::Button, "按钮EX3", kUpdate, 380, 296, 124, 32, "手动检查更新"},
        {Kind::GroupBox, kAudio, "", 472, 72, 192, 160, ""},
        FieldCaption("标签EX6", kAudio, 44, 46, "音频输出："),
        {Kind::ComboBox, "组合框_播放通道", kAudio, 144, 46, 300, 30, ""},
        {Kind::EditBox, "编辑框EX5", kAudio, 9, 88, 534, 264, AudioAdviceText(), true, true},
        {Kind::Button, "按钮EX5", "", 344, 432, 112, 32, "恢复默认设置"},
        {Kind::Button, "按钮EX7", "", 466, 432, 78, 32, "应用"},
    };
    return form;
}

}  // namespace

// Built on the first call and kept for the program's life. A function-local static is initialised
// exactly once, and AudioAdviceText is read only at that moment.
const kit::Form& SettingsWindowForm() {
    static const kit::Form form = BuildSettingsWindowForm();
    return form;
}
