/*
 * Checks the main window as its form builds it, before any start-up step runs. It compares each
 * control's kind, container, position, size and caption with the kControls table, and checks that
 * the now-playing texts fit their label. It also covers the skin's caption buttons and the form's
 * menus, and the light or dark picture chosen for a look. The last test puts values into the
 * shared state behind G(), calls InitGlobals, and expects every one of them back at its start
 * value. Each test builds its own MainWindow on the PlayerTest fixture.
 */
#include "player/main_window/main_window.h"

#include <QLabel>

#include "platform/kit/internal/control_impl.h"
#include "player/main_window/playback.h"
#include "player/main_window/skin_pictures.h"
#include "services/defaults/defaults.h"
#include "tests/player/player_fixture.h"
#include "tests/support/label_lines.h"

namespace {

using playertest::PlayerTest;
using Kind = kit::Kind;

// One row of the form table; container holds the name of the enclosing control, or is empty for a
// control placed on the window itself; the timers and the common dialog carry all-zero geometry.
struct Expected {
    const char* name;
    Kind kind;
    const char* container;
    int left, top, width, height;
    const char* caption;
};

// The main window's controls as the form places them.
const Expected kControls[] = {
    {"透明标签1", Kind::TransparentLabel, "", 8, 504, 80, 80, ""},
    {"按钮EX1", Kind::Button, "", 624, 8, 80, 32, "强力搜索"},
    {"标签_歌曲名", Kind::Label, "", 336, 519, 430, 26, "Quorvel 好品质 好心情"},
    {"滑块条_音乐进度", Kind::Slider, "", 88, 554, 680, 16, ""},
    {"分组框_列表和歌词", Kind::GroupBox, "", 0, 47, 280, 450, ""},
    {"超级按钮_下载列表", Kind::SuperButton, "分组框_列表和歌词", 57, 0, 55, 40, "下载列表"},
    {"超级按钮_音效", Kind::SuperButton, "分组框_列表和歌词", 169, 0, 55, 40, "音效"},
    {"超级按钮_音乐", Kind::SuperButton, "分组框_列表和歌词", 225, 0, 55, 40, "音乐"},
    {"分组框_歌词", Kind::GroupBox, "分组框_列表和歌词", 208, 305, 208, 120, ""},
    {"编辑框EX1", Kind::EditBox, "分组框_歌词", 92, 372, 88, 24, ""},
    {"编辑框EX2", Kind::EditBox, "分组框_歌词", 92, 337, 88, 24, ""},
    {"编辑框EX3", Kind::EditBox, "分组框_歌词", 92, 301, 88, 24, ""},
    {"编辑框EX4", Kind::EditBox, "分组框_歌词", 92, 266, 88, 24, ""},
    {"编辑框EX5", Kind::EditBox, "分组框_歌词", 92, 231, 88, 24, ""},
    {"编辑框EX6", Kind::EditBox, "分组框_歌词", 92, 197, 88, 23, ""},
    {"编辑框EX7", Kind::EditBox, "分组框_歌词", 92, 139, 88, 45, ""},
    {"编辑框EX8", Kind::EditBox, "分组框_歌词", 92, 91, 88, 24, ""},
    {"编辑框EX9", Kind::EditBox, "分组框_歌词", 92, 54, 88, 24, ""},
    {"编辑框EX10", Kind::EditBox, "分组框_歌词", 92, 16, 88, 24, ""},
    {"超级按钮_完整歌词", Kind::SuperButton, "分组框_列表和歌词", 113, 0, 55, 40, "完整歌词"},
    {"超级按钮_播放列表", Kind::SuperButton, "分组框_列表和歌词", 1, 0, 55, 40, "播放列表"},
    {"图标列表框_歌曲列表", Kind::IconList, "分组框_列表和歌词", 120, 49, 88, 97, ""},
    {"树形列表框_菜单", Kind::TreeList, "分组框_列表和歌词", 0, 40, 216, 149, ""},
    {"超级按钮_停止", Kind::SuperButton, "", 254, 513, 72, 32, "停止音效"},
    {"分组框_播放模式", Kind::GroupBox, "", 832, 326, 104, 192, ""},
    {"超级按钮_单曲播放", Kind::SuperButton, "分组框_播放模式", 4, 15, 96, 32, "单曲播放"},
    {"超级按钮_随机播放", Kind::SuperButton, "分组框_播放模式", 4, 143, 96, 32, "随机播放"},
    {"超级按钮_列表循环", Kind::SuperButton, "分组框_播放模式", 4, 111, 96, 32, "列表循环"},
    {"超级按钮_顺序播放", Kind::SuperButton, "分组框_播放模式", 4, 79, 96, 32, "顺序播放"},
    {"超级按钮_单曲循环", Kind::SuperButton, "分组框_播放模式", 4, 47, 96, 32, "单曲循环"},
    {"通用对话框1", Kind::CommonDialog, "", 0, 0, 0, 0, ""},
    {"滑块条_音量", Kind::Slider, "", 913, 48, 26, 472, ""},
    {"时钟_歌词", Kind::Timer, "", 0, 0, 0, 0, ""},
    {"时钟_播放进度", Kind::Timer, "", 0, 0, 0, 0, ""},
    {"图片框_歌手头像", Kind::PictureBox, "", 5, 498, 78, 78, ""},
    {"超级按钮_播放", Kind::SuperButton, "", 152, 508, 40, 40, "播放"},
    {"超级按钮_上一曲", Kind::SuperButton, "", 106, 511, 35, 35, "上一曲"},
    {"超级按钮_下一曲", Kind::SuperButton, "", 201, 511, 35, 35, "下一曲"},
    {"超级按钮_喜欢", Kind::SuperButton, "", 774, 520, 33, 33, "喜欢"},
    {"超级按钮_下载", Kind::SuperButton, "", 808, 520, 33, 33, "下载"},
    {"超级按钮_歌词", Kind::SuperButton, "", 842, 520, 33, 33, "歌词"},
    {"超级按钮_播放模式", Kind::SuperButton, "", 876, 520, 33, 33, "模式"},
    {"超级按钮_音量", Kind::SuperButton, "", 910, 520, 33, 33, "音量"},
    {"超级按钮_搜索", Kind::SuperButton, "", 584, 7, 38, 32, "搜索"},
    {"编辑框_搜索", Kind::EditBox, "", 376, 11, 246, 24, ""},
    {"分组框_底部", Kind::GroupBox, "", 280, 47, 681, 450, ""},
    {"组合框_播放通道", Kind::ComboBox, "分组框_底部", 552, 8, 112, 28, ""},
    {"超级按钮_热门", Kind::SuperButton, "分组框_底部", 0, 40, 88, 40, "热门"},
    {"超级按钮_气氛", Kind::SuperButton, "分组框_底部", 88, 40, 88, 40, "气氛"},
    {"超级按钮_萝莉", Kind::SuperButton, "分组框_底部", 176, 40, 88, 40, "萝莉"},
    {"超级按钮_少女", Kind::SuperButton, "分组框_底部", 264, 40, 88, 40, "少女"},
    {"超级按钮_渣男", Kind::SuperButton, "分组框_底部", 352, 40, 88, 40, "渣男"},
    {"超级按钮_自定义", Kind::SuperButton, "分组框_底部", 440, 40, 88, 40, "自定义"},
    {"图标列表框_音效容器", Kind::IconList, "分组框_底部", 264, 160, 120, 144, ""},
    {"超级列表框_搜索结果", Kind::MultiColumnList, "分组框_底部", 112, 160, 144, 128, ""},
    {"窗口EX1", Kind::SkinControl, "", 0, 0, 48, 48, ""},
};

// The control count must equal the table's length, so a control the form has and the table lacks
// fails here and is not passed over by the name lookups.
TEST_F(PlayerTest, EveryControlOfTheFormStandsAtItsPlace) {
    MainWindow window;
    kit::Window& w = window.Window();
    EXPECT_EQ(w.Left(), 50);
    EXPECT_EQ(w.Top(), 50);
    EXPECT_EQ(w.Width(), 963);
    // The start-up later sets this to 577, as the start-up tests check.
    EXPECT_EQ(w.Height(), 610);  // before the start-up
    EXPECT_EQ(w.Title(), "");
    EXPECT_EQ(w.Controls().size(), std::size(kControls));
    for (const Expected& e : kControls) {
        // Names the control in every failure of this iteration, since the checks share one body.
        SCOPED_TRACE(e.name);
        kit::Control* control = w.Find(e.name);
        // Stops this control's checks before the null pointer would be dereferenced.
        ASSERT_NE(control, nullptr);
        // The kind name is streamed so a mismatch shows a readable kind and not only the enum's
        // number.
        EXPECT_EQ(control->GetKind(), e.kind) << kit::KindName(control->GetKind());
        EXPECT_EQ(control->Container(), e.container);
        EXPECT_EQ(control->Left(), e.left);
        EXPECT_EQ(control->Top(), e.top);
        EXPECT_EQ(control->Width(), e.width);
        EXPECT_EQ(control->Height(), e.height);
        EXPECT_EQ(control->Caption(), e.caption);
    }
    // The two pop-ups start hidden; code shows them.
    EXPECT_FALSE(w.Find("滑块条_音量")->Visible());
    EXPECT_FALSE(w.Find("分组框_播放模式")->Visible());
    // A visible control beside the two hidden ones, so the hidden state comes from the form and
    // not from a default of the kit.
    EXPECT_TRUE(w.Find("超级按钮_播放")->Visible());
}

// The now-playing label holds two lines of the window's text: the advertising line shown when a song ends
// fits it whole, with the maker's address on one line, and so does a long song's progress line.
TEST_F(PlayerTest, TheNowPlayingTextsFitTheirLabel) {
    MainWindow window;
    kit::Label& label = window.Window().Get<kit::Label>("标签_歌曲名");
    auto* widget = qobject_cast<QLabel*>(label.Impl().widget.data());
    // qobject_cast gives null when the widget behind the label is not a QLabel, and the checks
    // below need the QLabel.
    ASSERT_NE(widget, nullptr);
    const std::string texts[] = {
        "Quorvel 好品质 好心情",
        AdvertisingLine(),
        "周杰伦、费玉清 - 千里之外（电视剧《某个很长的名字》片尾曲 现场版）      01:05/03:27",
    };
    // Each text is set in turn; the fit compares the height the label needs at its current width
    // with its actual height, and both numbers are printed on failure.
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        label.SetCaption(text);
        EXPECT_TRUE(testsupport::TextFitsHeight(*widget))
            << widget->heightForWidth(widget->width()) << " > " << widget->height();
    }
    // Set again because the loop ended on the progress line; the address must not be broken across
    // two lines.
    label.SetCaption(AdvertisingLine());
    EXPECT_TRUE(testsupport::OnOneLine(*widget, QString::fromLatin1(defaults::kMakerSiteAddress)));
}

TEST_F(PlayerTest, FrameHasFourCaptionButtonsAndTheFormsMenus) {
    MainWindow window;
    kit::SkinControl& skin = window.Window().Skin();
    // Asserted first so the 1-based text lookups below never run past the count.
    ASSERT_EQ(skin.CaptionButtonCount(), 4);
    EXPECT_EQ(skin.CaptionButtonText(1), "皮肤");
    EXPECT_EQ(skin.CaptionButtonText(2), "设置");
    EXPECT_EQ(skin.CaptionButtonText(3), "最小化");
    EXPECT_EQ(skin.CaptionButtonText(4), "关闭");
    const struct {
        const char* menu;
        std::vector<std::string> items;
    } menus[] = {
        {"添加音效操作", {"添加到自定义"}},
        {"删除操作", {"删除此音效", "删除本列表所有音效"}},
        {"搜索操作", {"搜索歌手", "搜索歌名"}},
        {"列表歌曲操作", {"删除", "-", "添加到列表", "我喜欢", "-", "搜索1", "搜索2"}},
        {"软件菜单", {"使用反馈-参与反馈者有好礼送出", "退出"}},
    };
    for (const auto& m : menus) {
        // The name is compared as well, so a lookup that handed back some other menu fails even
        // when its items happened to match.
        const kit::MenuSpec& spec = window.Window().GetMenu(m.menu).Spec();
        ASSERT_EQ(spec.name, m.menu);
        std::vector<std::string> items;
        // Only captions are compared, and "-" entries stay in the list, so every position counts
        // them.
        for (const auto& item : spec.items) {
            items.push_back(item.caption);
        }
        EXPECT_EQ(items, m.items) << m.menu;
    }
    // Items index from zero here, unlike the caption buttons, so [3] is 添加到列表, whose level must be
    // 2.
    EXPECT_EQ(window.Window().GetMenu("列表歌曲操作").Spec().items[3].level, 2);
}

// Only these looks are pinned: 7 and 3 give the 白 file, 5 the 黑 file, and 0 and 4 give an empty
// name.
TEST_F(PlayerTest, LightOrDarkPictureByLook) {
    const struct {
        int look;
        const char* file;
    } cases[] = {{7, "播放白.png"}, {3, "播放白.png"}, {5, "播放黑.png"}, {0, ""}, {4, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(PickLightDark("播放", c.look), c.file) << c.look;
    }
    // The relative path is kept as given, subfolders included, behind the skin folder's prefix.
    EXPECT_EQ(SkinPicturePath("启动图片\\logo\\256.png"),
              "\\configuration file\\Program skin\\ico\\Sonaro\\启动图片\\logo\\256.png");
}

// One value of each sort is changed first (an index, a list, a field slot, an image group), so
// each reset is seen to happen and is not just a value that was never touched.
TEST_F(PlayerTest, GlobalsStartFreshEveryTime) {
    G().gCurrentSongIndex = 4;
    G().gDefaultListNames.push_back("歌");
    G().gSongDataFields[0] = "http://x";
    G().gResultImages.Create(32, 32);
    InitGlobals();
    EXPECT_EQ(G().gCurrentSongIndex, 0);
    EXPECT_TRUE(G().gDefaultListNames.empty());
    // Reset means ten empty strings, not an empty vector, so a later gSongDataFields[0] stays in
    // range.
    EXPECT_EQ(G().gSongDataFields, std::vector<std::string>(10));
    EXPECT_FALSE(G().gResultImages.Created());
    EXPECT_EQ(G().gPlayMode, "");
    EXPECT_EQ(G().gMainWindow, nullptr);
    // Initialisation makes an audio engine while the stream handle stays 0.
    ASSERT_NE(G().gAudioEngine, nullptr);
    EXPECT_EQ(G().gMusicStream, 0u);
}

}  // namespace
