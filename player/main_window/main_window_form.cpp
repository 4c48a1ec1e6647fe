/*
 * Describes the main window once: its place and size, every control with its kind, name, parent
 * group box, bounds and caption, and the pop-up menus with their items. MainWindowForm builds it
 * on first use and keeps it for the whole run, so every caller shares one form. Handlers look
 * controls and menus up by these exact names, so renaming an entry here breaks each lookup of it.
 */
#include "player/main_window/main_window.h"

namespace {

kit::Form BuildMainWindowForm() {
    using kit::Kind;
    kit::Form form;
    form.left = 50;
    form.top = 50;
    form.width = 963;
    // The start-up later shrinks the window to 577 high, so this is not the height it shows at.
    form.height = 610;
    form.title = "";
    // These names fill an entry's third field, the group box that holds the control; an empty
    // third field puts the control straight on the form.
    const char* kLeftPanel = "分组框_列表和歌词";
    const char* kLyrics = "分组框_歌词";
    const char* kModes = "分组框_播放模式";
    const char* kBottom = "分组框_底部";
    // Some bounds here are only a start: the search area moves the result list to fill 分组框_底部, and
    // it sets each lyric box to the lyrics panel's width at left 0.
    form.controls = {
        {Kind::TransparentLabel, "透明标签1", "", 8, 504, 80, 80, ""},
        {Kind::Button, "按钮EX1", "", 624, 8, 80, 32, "强力搜索"},
        {Kind::Label, "标签_歌曲名", "", 336, 519, 430, 26, "Quorvel 好品质 好心情"},
        {Kind::Slider, "滑块条_音乐进度", "", 88, 554, 680, 16, ""},
        {Kind::GroupBox, kLeftPanel, "", 0, 47, 280, 450, ""},
        {Kind::SuperButton, "超级按钮_下载列表", kLeftPanel, 57, 0, 55, 40, "下载列表"},
        {Kind::SuperButton, "超级按钮_音效", kLeftPanel, 169, 0, 55, 40, "音效"},
        {Kind::SuperButton, "超级按钮_音乐", kLeftPanel, 225, 0, 55, 40, "音乐"},
        {Kind::GroupBox, kLyrics, kLeftPanel, 208, 305, 208, 120, ""},
        {Kind::EditBox, "编辑框EX1", kLyrics, 92, 372, 88, 24, ""},
        {Kind::EditBox, "编辑框EX2", kLyrics, 92, 337, 88, 24, ""},
        {Kind::EditBox, "编辑框EX3", kLyrics, 92, 301, 88, 24, ""},
        {Kind::EditBox, "编辑框EX4", kLyrics, 92, 266, 88, 24, ""},
        {Kind::EditBox, "编辑框EX5", kLyrics, 92, 231, 88, 24, ""},
        {Kind::EditBox, "编辑框EX6", kLyrics, 92, 197, 88, 23, ""},
        {Kind::EditBox, "编辑框EX7", kLyrics, 92, 139, 88, 45, ""},
        {Kind::EditBox, "编辑框EX8", kLyrics, 92, 91, 88, 24, ""},
        {Kind::EditBox, "编辑框EX9", kLyrics, 92, 54, 88, 24, ""},
        {Kind::EditBox, "编辑框EX10", kLyrics, 92, 16, 88, 24, ""},
        {Kind::SuperButton, "超级按钮_完整歌词", kLeftPanel, 113, 0, 55, 40, "完整歌词"},
        {Kind::SuperButton, "超级按钮_播放列表", kLeftPanel, 1, 0, 55, 40, "播放列表"},
        {Kind::IconList, "图标列表框_歌曲列表", kLeftPanel, 120, 49, 88, 97, ""},
        {Kind::TreeList, "树形列表框_菜单", kLeftPanel, 0, 40, 216, 149, ""},
        {Kind::SuperButton, "超级按钮_停止", "", 254, 513, 72, 32, "停止音效"},
        {Kind::GroupBox, kModes, "", 832, 326, 104, 192, "", false},
        {Kind::SuperButton, "超级按钮_单曲播放", kModes, 4, 15, 96, 32, "单曲播放"},
        {Kind::SuperButton, "超级按钮_随机播放", kModes, 4, 143, 96, 32, "随机播放"},
        {Kind::SuperButton, "超级按钮_列表循环", kModes, 4, 111, 96, 32, "列表循环"},
        {Kind::SuperButton, "超级按钮_顺序播放", kModes, 4, 79, 96, 32, "顺序播放"},
        {Kind::SuperButton, "超级按钮_单曲循环", kModes, 4, 47, 96, 32, "单曲循环"},
        {Kind::CommonDialog, "通用对话框1", "", 0, 0, 0, 0, ""},
        {Kind::Slider, "滑块条_音量", "", 913, 48, 26, 472, "", false},
        {Kind::Timer, "时钟_歌词", "", 0, 0, 0, 0, ""},
        {Kind::Timer, "时钟_播放进度", "", 0, 0, 0, 0, ""},
        {Kind::PictureBox, "图片框_歌手头像", "", 5, 498, 78, 78, ""},
        {Kind::SuperButton, "超级按钮_播放", "", 152, 508, 40, 40, "播放"},
        {Kind::SuperButton, "超级按钮_上一曲", "", 106, 511, 35, 35, "上一曲"},
        {Kind::SuperButton, "超级按钮_下一曲", "", 201, 511, 35, 35, "下一曲"},
        {Kind::SuperButton, "超级按钮_喜欢", "", 774, 520, 33, 33, "喜欢"},
        {Kind::SuperButton, "超级按钮_下载", "", 808, 520, 33, 33, "下载"},
        {Kind::SuperButton, "超级按钮_歌词", "", 842, 520, 33, 33, "歌词"},
        {Kind::SuperButton, "超级按钮_播放模式", "", 876, 520, 33, 33, "模式"},
        {Kind::SuperButton, "超级按钮_音量", "", 910, 520, 33, 33, "音量"},
        {Kind::SuperButton, "超级按钮_搜索", "", 584, 7, 38, 32, "搜索"},
        {Kind::EditBox, "编辑框_搜索", "", 376, 11, 246, 24, ""},
        {Kind::GroupBox, kBottom, "", 280, 47, 681, 450, ""},
        {Kind::ComboBox, "组合框_播放通道", kBottom, 552, 8, 112, 28, ""},
        {Kind::SuperButton, "超级按钮_热门", kBottom, 0, 40, 88, 40, "热门"},
        {Kind::SuperButton, "超级按钮_气氛", kBottom, 88, 40, 88, 40, "气氛"},
        {Kind::SuperButton, "超级按钮_萝莉", kBottom, 176, 40, 88, 40, "萝莉"},
        {Kind::SuperButton, "超级按钮_少女", kBottom, 264, 40, 88, 40, "少女"},
        {Kind::SuperButton, "超级按钮_渣男", kBottom, 352, 40, 88, 40, "渣男"},
        {Kind::SuperButton, "超级按钮_自定义", kBottom, 440, 40, 88, 40, "自定义"},
        {Kind::IconList, "图标列表框_音效容器", kBottom, 264, 160, 120, 144, ""},
        {Kind::MultiColumnList, "超级列表框_搜索结果", kBottom, 112, 160, 144, 128, ""},
        {Kind::SkinControl, "窗口EX1", "", 0, 0, 48, 48, ""},
    };
    form.menus = {
        {"添加音效操作", {{"添加到自定义"}}},
        {"删除操作", {{"删除此音效"}, {"删除本列表所有音效"}}},
        {"搜索操作", {{"搜索歌手"}, {"搜索歌名"}}},
        {"列表歌曲操作", {{"删除"}, {"-"}, {"添加到列表"}, {"我喜欢", 2}, {"-"}, {"搜索1"}, {"搜索2"}}},
        {"软件菜单", {{"使用反馈-参与反馈者有好礼送出"}, {"退出"}}},
    };
    return form;
}

}  // namespace

// The function-local static is built on the first call, once and in a thread-safe way, and the
// reference it returns stays valid until the program ends.
const kit::Form& MainWindowForm() {
    static const kit::Form form = BuildMainWindowForm();
    return form;
}
