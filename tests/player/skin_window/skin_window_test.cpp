// The skin window on the real main window, driven by real mouse and key events: the colour picker, both
// transparency sliders, the default and transparent looks, the custom picture (and the files it refuses),
// each applied to the main window, the keys written, and what the next start restores from them.
#include "player/skin_window/skin_window.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/codepage/codepage.h"
#include "platform/kit/internal/widgets.h"
#include "platform/kit/tooltip.h"
#include "player/main_window/saved_settings.h"
#include "player/main_window/skin_pictures.h"
#include "services/config/configuration.h"
#include "tests/player/form_rows.h"
#include "tests/player/qt_input.h"
#include "tests/player/sound_fixture.h"
#include "tests/support/scoped_home.h"
#include "tests/support/window_wait.h"

namespace {

namespace fs = std::filesystem;
using playertest::Click;
using playertest::Key;

// Where the picker's colour field lies inside the control (see the kit's colour picker).
constexpr int kFieldLeft = 8;
constexpr int kFieldTop = 8;
constexpr int kStripLeft = 376;

// The button pictures the looks choose from, each with its own bytes.
const char* const kPictures[] = {
    "播放白.png",   "播放黑.png",     "暂停白.png",     "暂停黑.png",     "下一曲白.png",   "下一曲黑.png",
    "上一曲白.png", "上一曲黑.png",   "音量白.png",     "音量黑.png",     "下载白.png",     "下载黑.png",
    "喜欢白.png",   "喜欢黑.png",     "喜欢红.png",     "词显白.png",     "词显黑.png",     "词禁白.png",
    "词禁黑.png",   "列表循环白.png", "列表循环黑.png", "随机播放白.png", "随机播放黑.png",
};

class SkinWindowTest : public playertest::SoundPlayerTest {
  protected:
    void SetUp() override {
        SoundPlayerTest::SetUp();
        std::uint32_t colour = 0x204060;
        for (const char* name : kPictures) {
            PutSkinPicture(name, colour += 0x030507);
        }
        PutSkinPicture("启动图片\\logo\\小白.ico", 0xFFFFFF);
        PutSkinPicture("启动图片\\logo\\小蓝.ico", 0x0000FF);
        kit::testing::SetScreenSize(kit::Size{1280, 800});
        StartPlayer();
    }
    void OpenWindow() {
        G().gSkinWindow = std::make_unique<SkinWindow>();
        ASSERT_TRUE(G().gSkinWindow->Load());
    }
    void CloseWindow() { G().gSkinWindow.reset(); }
    template <class T>
    T& Get(const char* name) {
        return Skins().Get<T>(name);
    }
    kit::SkinControl& Frame() { return Main().Window().Skin(); }
    const std::string& Picture(const char* button) { return Main().Get<kit::SuperButton>(button).Picture(); }
    kit::Slider& PanelSlider() { return Get<kit::Slider>("滑块条EX1"); }
    kit::Slider& WindowSlider() { return Get<kit::Slider>("滑块条EX2"); }
    // A user's move of a slider to `position`: the thumb stands one step before it, and one arrow key press
    // moves it there.
    void MoveSlider(kit::Slider& slider, int position) {
        if (position > 0) {
            slider.SetPosition(position - 1);
            Key(slider, Qt::Key_Right);
        } else {
            slider.SetPosition(1);
            Key(slider, Qt::Key_Left);
        }
        ASSERT_EQ(slider.Position(), position);
    }
    // Picks a colour in the picker's field (hue across, saturation down) and confirms it with "确定".
    void PickColour(int hue, int saturation) {
        kit::ColourPicker& picker = Get<kit::ColourPicker>("选色板EX1");
        playertest::ClickAt(picker, kFieldLeft + hue, kFieldTop + 255 - saturation);
        playertest::ClickChild(picker, "ok");
    }
    HSTREAM PlaySong() {
        ApplyOutputDevice();
        G().gMusicStream = G().gAudioEngine->CreateStream(SongPath());
        EXPECT_NE(G().gMusicStream, 0u);
        EXPECT_TRUE(G().gAudioEngine->Play(G().gMusicStream, true));
        return G().gMusicStream;
    }
    // A picture file of the user's somewhere outside the program folder (name in GBK); its full GBK path.
    std::string UserFile(const std::string& name, const std::string& bytes) {
        std::ofstream(pictures_.Path() / codepage::GbkToUtf8(name), std::ios::binary) << bytes;
        return codepage::Utf8ToGbk(pictures_.Path().string()) + "/" + name;
    }
    testsupport::TempFolder pictures_;
};

TEST_F(SkinWindowTest, FormPlacesEveryControl) {
    using kit::Kind;
    const playertest::FormRow rows[] = {
        {"窗口EX1", Kind::SkinControl, "", 0, 0, 48, 48, ""},
        {"通用对话框1", Kind::CommonDialog, "", 0, 0, 0, 0, ""},
        {"分组框EX1", Kind::GroupBox, "", 0, 32, 536, 440, ""},
        {"选色板EX1", Kind::ColourPicker, "分组框EX1", 8, 0, 520, 288, ""},
        {"标签EX1", Kind::Label, "分组框EX1", 8, 304, 64, 32, "列表透明:"},
        {"滑块条EX1", Kind::Slider, "分组框EX1", 74, 309, 184, 19, ""},
        {"标签EX2", Kind::Label, "分组框EX1", 272, 304, 64, 32, "皮肤透明:"},
        {"滑块条EX2", Kind::Slider, "分组框EX1", 338, 309, 184, 24, ""},
        {"标签EX3", Kind::Label, "分组框EX1", 16, 336, 512, 56, ""},
        {"按钮EX2默认", Kind::Button, "分组框EX1", 16, 392, 108, 48, "恢复默认"},
        {"按钮EX4全透明", Kind::Button, "分组框EX1", 133, 392, 108, 48, "皮肤全透明"},
        {"按钮EX1自定义", Kind::Button, "分组框EX1", 250, 392, 108, 48, "自定义皮肤"},
        {"按钮EX3退出", Kind::Button, "分组框EX1", 367, 392, 152, 48, "应用并退出"},
    };
    SkinWindow window;
    EXPECT_EQ(window.Window().Width(), 534);
    EXPECT_EQ(window.Window().Height(), 488);
    EXPECT_EQ(window.Window().Left(), 50);
    EXPECT_EQ(window.Window().Top(), 50);
    EXPECT_EQ(window.Window().Title(), "");
    ASSERT_NO_FATAL_FAILURE(playertest::ExpectFormPlaces(window.Window(), rows));
    EXPECT_EQ(window.Get<kit::Slider>("滑块条EX1").Maximum(), 255);
    EXPECT_EQ(window.Get<kit::Slider>("滑块条EX2").Maximum(), 255);
    EXPECT_EQ(window.Window().Skin().CaptionButtonCount(), 1);
}

TEST_F(SkinWindowTest, OpeningSetsTheSlidersFromTheStoredValuesAndChangesNothing) {
    struct Case {
        const char* panels;  // nullptr: not stored
        const char* alpha;
        int panelPosition;
        int windowPosition;  // the position that gives the stored alpha
    };
    const Case cases[] = {
        {nullptr, nullptr, 255, 205}, {"120", "180", 120, 130}, {"0", "50", 0, 0},
        {"abc", "abc", 0, 0},         {"999", "305", 255, 205}, {"-5", "-5", 0, 0},
    };
    for (const Case& c : cases) {
        if (c.panels) {
            Store("透明度", "列表透明度", c.panels);
            Store("透明度", "皮肤透明度", c.alpha);
        }
        RestartPlayer();
        const int alphaBefore = Frame().Alpha();
        const std::string before = ConfigBytes();
        kit::SetupTooltip({});
        OpenWindow();
        EXPECT_EQ(PanelSlider().Position(), c.panelPosition) << (c.panels ? c.panels : "-");
        EXPECT_EQ(PanelSlider().FilledValue(), c.panelPosition);
        EXPECT_EQ(WindowSlider().Position(), c.windowPosition) << (c.alpha ? c.alpha : "-");
        EXPECT_EQ(WindowSlider().FilledValue(), c.windowPosition);
        EXPECT_EQ(ConfigBytes(), before) << "opening writes nothing";
        EXPECT_EQ(Frame().Alpha(), alphaBefore) << "opening applies nothing";
        EXPECT_TRUE(Skins().Window().TopMost());
        const kit::TooltipSettings& tip = kit::CurrentTooltipSettings();
        EXPECT_EQ((std::vector<int>{tip.delayMs, tip.durationMs, tip.offsetX, tip.offsetY}),
                  (std::vector<int>{500, 10000, -31, -31}));
        CloseWindow();
    }
}

TEST_F(SkinWindowTest, PickedColourBecomesTheColourLookAndIsRestoredAtTheNextStart) {
    Store("窗口皮肤", "皮肤", "/somewhere/old.png");
    OpenWindow();
    const std::string like = Picture("超级按钮_喜欢");
    const std::string play = Picture("超级按钮_播放");
    kit::ColourPicker& picker = Get<kit::ColourPicker>("选色板EX1");

    // A press in the field shows the colour; "取消" goes back and applies nothing.
    playertest::ClickAt(picker, kFieldLeft + 0, kFieldTop + 0);
    EXPECT_EQ(picker.PreviewColour(), 0xFFFF0000u) << "hue 0 at full saturation is red";
    playertest::ClickChild(picker, "cancel");
    EXPECT_EQ(picker.PreviewColour(), picker.Colour());
    EXPECT_EQ(Stored("窗口皮肤", "底色"), "<none>");

    struct Case {
        int hue, saturation;
        std::uint32_t argb;
        const char* stored;
    };
    const Case cases[] = {
        {120, 255, 0xFF00FF00, "-16711936"},  // green
        {240, 255, 0xFF0000FF, "-16776961"},  // blue
        {0, 0, 0xFFFFFFFF, "-1"},             // no saturation: white
    };
    for (const Case& c : cases) {
        PickColour(c.hue, c.saturation);
        EXPECT_EQ(picker.Colour(), c.argb);
        EXPECT_EQ(Frame().Look(), 7);
        EXPECT_EQ(Frame().BackgroundColour(), c.argb);
        EXPECT_EQ(Stored("窗口皮肤", "底色"), c.stored);
        EXPECT_EQ(Stored("窗口皮肤", "歌词底色"), c.stored);
        EXPECT_EQ(Stored("窗口皮肤", "皮肤"), "<none>");
    }
    // The brightness strip darkens the field's colour: its bottom is black.
    playertest::ClickAt(picker, kFieldLeft + 120, kFieldTop);
    playertest::ClickAt(picker, kStripLeft + 10, kFieldTop + 255);
    playertest::ClickChild(picker, "ok");
    EXPECT_EQ(Frame().BackgroundColour(), 0xFF000000u);
    EXPECT_EQ(Stored("窗口皮肤", "底色"), "-16777216");
    // A colour pick changes no button picture.
    EXPECT_EQ(Picture("超级按钮_喜欢"), like);
    EXPECT_EQ(Picture("超级按钮_播放"), play);

    PickColour(240, 255);
    CloseWindow();
    RestartPlayer();
    EXPECT_EQ(Frame().Look(), 7);
    EXPECT_EQ(Frame().BackgroundColour(), 0xFF0000FFu);
}

// The desktop lyrics take the picked colour and the default look's colours, read as Windows colour values
// (red in the lowest byte): both gradients in one colour, a black outline, and drawn at once on the open
// window.
TEST_F(SkinWindowTest, ColourPickAndDefaultLookRecolourTheDesktopLyrics) {
    DesktopLyricsWindow& lyrics = *G().gDesktopLyrics;
    ASSERT_TRUE(lyrics.Create());
    // No shadow, so that the only dark pixels are the outline's; the left half of the line highlighted.
    lyrics.SetShadow(0, 0, 0);
    lyrics.SetText("好心情 好品质", 50);
    // Pixels that pass the test, in the highlighted (left) or the plain (right) half: the text box is
    // centred, so half of it highlighted splits at the window's middle.
    const auto count = [&](const std::function<bool(std::uint32_t)>& test, bool highlighted) {
        int n = 0;
        const drawing::Bitmap& frame = lyrics.Frame();
        const int middle = frame.Width() / 2;
        for (int y = 0; y < frame.Height(); ++y) {
            for (int x = highlighted ? 0 : middle; x < (highlighted ? middle : frame.Width()); ++x) {
                n += test(frame.Pixel(x, y)) ? 1 : 0;
            }
        }
        return n;
    };
    const auto outline = [](std::uint32_t p) {
        return (p >> 24) >= 64 && ((p >> 16) & 0xFF) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
    };
    const auto expectShown = [&](std::uint32_t plain, std::uint32_t highlight) {
        EXPECT_EQ(lyrics.NormalColours(), (std::array<std::uint32_t, 2>{plain, plain}));
        EXPECT_EQ(lyrics.HighlightColours(), (std::array<std::uint32_t, 2>{highlight, highlight}));
        EXPECT_EQ(lyrics.NormalFillMode(), 1);
        EXPECT_EQ(lyrics.HighlightFillMode(), 1);
        for (const bool highlighted : {false, true}) {
            SCOPED_TRACE(highlighted ? "the highlighted half" : "the plain half");
            const std::uint32_t colour = highlighted ? highlight : plain;
            EXPECT_GT(count([&](std::uint32_t p) { return p == colour; }, highlighted), 200) << "redrawn";
            EXPECT_GT(count(outline, highlighted), 50) << "the letters outlined in black";
        }
    };
    OpenWindow();

    struct Case {
        int hue, saturation;
        std::uint32_t picked;  // ARGB, as the main window's frame shows it
        std::uint32_t lyrics;  // the same integer read as a Windows colour value
    };
    const Case cases[] = {
        {240, 255, 0xFF0000FF, 0xFFFF0000},  // blue in the picker: red and blue change places
        {0, 255, 0xFFFF0000, 0xFF0000FF},
        {120, 255, 0xFF00FF00, 0xFF00FF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hue);
        PickColour(c.hue, c.saturation);
        ASSERT_EQ(Get<kit::ColourPicker>("选色板EX1").Colour(), c.picked);
        expectShown(c.lyrics, c.lyrics);
    }

    // The default look: the plain text in -146382 (0xFFFDC432), the highlight in the picker's 0xFF00A4F7.
    Click(Get<kit::Button>("按钮EX2默认"));
    expectShown(0xFF32C4FD, 0xFFF7A400);
}

TEST_F(SkinWindowTest, PanelSliderSetsBothPanelsAndTheLyricLineColour) {
    OpenWindow();
    kit::EditBox& line = Main().Get<kit::EditBox>("编辑框EX7");
    struct Step {
        int position;
        std::uint32_t lineColour;
    };
    const Step steps[] = {
        {99, 0xFFFFFFFF},   // below 100: white
        {100, 0xFFFFFFFF},  // exactly 100: unchanged
        {101, 0xFFFF0000},  // above: the Windows colour 255, red
        {100, 0xFFFF0000},  // unchanged again
        {0, 0xFFFFFFFF},   {255, 0xFFFF0000},
    };
    for (const Step& step : steps) {
        MoveSlider(PanelSlider(), step.position);
        EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_列表和歌词").Transparency(), step.position);
        EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_底部").Transparency(), step.position);
        EXPECT_EQ(PanelSlider().FilledValue(), step.position);
        EXPECT_EQ(line.TextColour(), step.lineColour) << step.position;
        EXPECT_EQ(Stored("透明度", "列表透明度"), std::to_string(step.position));
    }
    MoveSlider(PanelSlider(), 37);
    CloseWindow();
    RestartPlayer();
    EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_列表和歌词").Transparency(), 37);
    EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_底部").Transparency(), 37);
    OpenWindow();
    EXPECT_EQ(PanelSlider().Position(), 37);
}

TEST_F(SkinWindowTest, WindowSliderSetsTheAlphaFromFiftyAndStoresWhatItApplied) {
    OpenWindow();
    kit::EditBox& search = Main().Get<kit::EditBox>("编辑框_搜索");
    const std::pair<int, int> steps[] = {{0, 50},    {1, 51},    {100, 150}, {204, 254},
                                         {205, 255}, {206, 255}, {255, 255}};
    for (const auto& [position, alpha] : steps) {
        MoveSlider(WindowSlider(), position);
        EXPECT_EQ(Frame().Alpha(), alpha) << position;
        EXPECT_EQ(search.Transparency(), alpha) << position;
        EXPECT_EQ(WindowSlider().FilledValue(), position);
        EXPECT_EQ(Stored("透明度", "皮肤透明度"), std::to_string(alpha)) << position;
    }
    // End and Home, as a user may press them.
    Key(WindowSlider(), Qt::Key_Home);
    EXPECT_EQ(Frame().Alpha(), 50);
    EXPECT_EQ(Stored("透明度", "皮肤透明度"), "50");

    MoveSlider(WindowSlider(), 120);
    CloseWindow();
    RestartPlayer();
    EXPECT_EQ(Frame().Alpha(), 170);
    // The slider opens where it stood, and a move of one step changes the alpha by one.
    OpenWindow();
    EXPECT_EQ(WindowSlider().Position(), 120);
    Key(WindowSlider(), Qt::Key_Right);
    EXPECT_EQ(Frame().Alpha(), 171);
}

TEST_F(SkinWindowTest, DefaultLookResetsTheLookAndForgetsTheStoredChoices) {
    Store("桌面歌词", "开关选项", "词显");
    Store("窗口皮肤", "皮肤", "/somewhere/old.png");
    RestartPlayer();
    OpenWindow();
    MoveSlider(PanelSlider(), 40);
    MoveSlider(WindowSlider(), 30);
    PickColour(120, 255);
    Main().Get<kit::SuperButton>("超级按钮_喜欢").SetPicture(ReadSkinPicture("喜欢黑.png"));
    Main().Get<kit::SuperButton>("超级按钮_下载").SetPicture(ReadSkinPicture("下载黑.png"));
    Main().Get<kit::SuperButton>("超级按钮_播放").SetCaption("播放");
    Main().Window().SetTopMost(true);
    Main().Window().Move(300, 200);
    G().gPlayMode = "随机播放";

    Click(Get<kit::Button>("按钮EX2默认"));
    EXPECT_FALSE(Main().Window().TopMost());
    EXPECT_EQ(Get<kit::ColourPicker>("选色板EX1").Colour(), 0xFF00A4F7u);
    EXPECT_EQ(Frame().Look(), 7);
    EXPECT_EQ(Frame().BackgroundColour(), 0xFF00A4F7u);
    EXPECT_EQ(Frame().Alpha(), 255);
    EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_列表和歌词").Transparency(), 255);
    EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_底部").Transparency(), 255);
    for (kit::Slider* slider : {&PanelSlider(), &WindowSlider()}) {
        EXPECT_EQ(slider->Position(), 255);
        EXPECT_EQ(slider->FilledValue(), 255);
    }
    const std::pair<const char*, const char*> pictures[] = {
        {"超级按钮_播放", "播放白.png"},     {"超级按钮_下一曲", "下一曲白.png"},
        {"超级按钮_上一曲", "上一曲白.png"}, {"超级按钮_音量", "音量白.png"},
        {"超级按钮_下载", "下载白.png"},     {"超级按钮_喜欢", "喜欢白.png"},
        {"超级按钮_歌词", "词显白.png"},     {"超级按钮_播放模式", "随机播放白.png"},
    };
    for (const auto& [button, picture] : pictures) {
        EXPECT_EQ(Picture(button), ReadSkinPicture(picture)) << button;
    }
    for (const char* button : {"超级按钮_播放", "超级按钮_下一曲", "超级按钮_上一曲", "超级按钮_音量"}) {
        EXPECT_EQ(Main().Get<kit::SuperButton>(button).Caption(), "") << button;
        EXPECT_FALSE(Main().Get<kit::SuperButton>(button).IconSwitch()) << button;
    }
    EXPECT_EQ(Main().Window().FrameIcon(), ReadSkinPicture("启动图片\\logo\\小白.ico"));
    EXPECT_EQ(Main().Get<kit::Label>("标签_歌曲名").TextColour(), 0xFFFFFFFFu);
    EXPECT_EQ(Main().Get<kit::SuperButton>("超级按钮_停止").TextColour(), 0xFFFFFFFFu);
    EXPECT_EQ(Main().Get<kit::IconList>("图标列表框_歌曲列表").ScrollBarMode(), 2);
    // What it does not touch: the window's place and the search box's transparency.
    EXPECT_EQ(Main().Window().Left(), 300);
    EXPECT_EQ(Main().Window().Top(), 200);
    EXPECT_EQ(Main().Get<kit::EditBox>("编辑框_搜索").Transparency(), 80);

    EXPECT_EQ(Stored("窗口皮肤", "底色"), "-16734985");
    EXPECT_EQ(Stored("窗口皮肤", "歌词底色"), "-146382");
    EXPECT_EQ(Stored("窗口皮肤", "皮肤"), "<none>");
    EXPECT_EQ(Stored("透明度", "列表透明度"), "<none>");
    EXPECT_EQ(Stored("透明度", "皮肤透明度"), "<none>");

    // The red heart of a favourite stays.
    Main().Get<kit::SuperButton>("超级按钮_喜欢").SetPicture(ReadSkinPicture("喜欢红.png"));
    Click(Get<kit::Button>("按钮EX2默认"));
    EXPECT_EQ(Picture("超级按钮_喜欢"), ReadSkinPicture("喜欢红.png"));

    CloseWindow();
    RestartPlayer();
    EXPECT_EQ(Frame().Look(), 7);
    EXPECT_EQ(Frame().BackgroundColour(), 0xFF00A4F7u);
    EXPECT_EQ(Frame().Alpha(), 255);
    EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_底部").Transparency(), 255);
}

TEST_F(SkinWindowTest, TransparentLookIsTheDarkLookAtTheRightEdgeAndIsNotStored) {
    Store("桌面歌词", "开关选项", "词禁");
    RestartPlayer();
    G().gPlayMode = "列表循环";
    OpenWindow();
    MoveSlider(WindowSlider(), 100);

    // The keys it leaves are those of the default look.
    Click(Get<kit::Button>("按钮EX2默认"));
    const std::string defaultKeys = ConfigBytes();
    MoveSlider(PanelSlider(), 10);
    Main().Get<kit::SuperButton>("超级按钮_喜欢").SetPicture(ReadSkinPicture("喜欢白.png"));

    for (int time = 1; time <= 2; ++time) {
        Click(Get<kit::Button>("按钮EX4全透明"));
        EXPECT_EQ(ConfigBytes(), defaultKeys) << time;
        EXPECT_EQ(Frame().Look(), 5);
        EXPECT_EQ(Frame().BackgroundPicture(), std::string(4, '\0'));
        EXPECT_EQ(Frame().Alpha(), 255);
        EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_列表和歌词").Transparency(), 0);
        EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_底部").Transparency(), 0);
        EXPECT_EQ(PanelSlider().Position(), 0);
        EXPECT_EQ(PanelSlider().FilledValue(), 0);
        EXPECT_EQ(WindowSlider().Position(), 255);
        EXPECT_EQ(Main().Window().Left(), 1280 - 963);
        EXPECT_EQ(Main().Window().Top(), 20);
        EXPECT_TRUE(Main().Window().TopMost());
        const std::pair<const char*, const char*> pictures[] = {
            {"超级按钮_播放", "播放黑.png"},     {"超级按钮_下一曲", "下一曲黑.png"},
            {"超级按钮_上一曲", "上一曲黑.png"}, {"超级按钮_音量", "音量黑.png"},
            {"超级按钮_下载", "下载黑.png"},     {"超级按钮_喜欢", "喜欢黑.png"},
            {"超级按钮_歌词", "词禁黑.png"},     {"超级按钮_播放模式", "列表循环黑.png"},
        };
        for (const auto& [button, picture] : pictures) {
            EXPECT_EQ(Picture(button), ReadSkinPicture(picture)) << button << " " << time;
        }
        EXPECT_EQ(Main().Window().FrameIcon(), ReadSkinPicture("启动图片\\logo\\小蓝.ico"));
        EXPECT_EQ(Main().Get<kit::Label>("标签_歌曲名").TextColour(), 0xFF000000u);
        EXPECT_EQ(Main().Get<kit::SuperButton>("超级按钮_停止").TextColour(), 0xFF000000u);
        EXPECT_EQ(Main().Get<kit::IconList>("图标列表框_歌曲列表").ScrollBarMode(), 1);
    }
    // The search box keeps the last window-slider move (alpha 150).
    EXPECT_EQ(Main().Get<kit::EditBox>("编辑框_搜索").Transparency(), 150);

    // Back to the default look: look 7 and opaque, but the window stays at the edge.
    Click(Get<kit::Button>("按钮EX2默认"));
    EXPECT_EQ(Frame().Look(), 7);
    EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_底部").Transparency(), 255);
    EXPECT_EQ(Main().Window().Left(), 1280 - 963);
    EXPECT_FALSE(Main().Window().TopMost());

    // The next start after the transparent look shows the default look.
    Click(Get<kit::Button>("按钮EX4全透明"));
    CloseWindow();
    // The transparent look still takes the user's clicks.
    EXPECT_FALSE(Main().Window().Impl().root->windowFlags() & Qt::WindowTransparentForInput);
    Click(Main().Get<kit::SuperButton>("超级按钮_气氛"));
    EXPECT_EQ(G().gEffectCategory, "气氛音效");
    RestartPlayer();
    EXPECT_EQ(Frame().Look(), 7);
    EXPECT_EQ(Frame().BackgroundColour(), 0xFF00A4F7u);
    EXPECT_EQ(Frame().Alpha(), 255);
    EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_列表和歌词").Transparency(), 255);
}

TEST_F(SkinWindowTest, LooksShowThePausePictureWhileASongPlays) {
    OpenWindow();
    const HSTREAM song = PlaySong();
    Click(Get<kit::Button>("按钮EX2默认"));
    EXPECT_EQ(Picture("超级按钮_播放"), ReadSkinPicture("暂停白.png"));
    Click(Get<kit::Button>("按钮EX4全透明"));
    EXPECT_EQ(Picture("超级按钮_播放"), ReadSkinPicture("暂停黑.png"));
    G().gAudioEngine->Pause(song);
    Click(Get<kit::Button>("按钮EX4全透明"));
    EXPECT_EQ(Picture("超级按钮_播放"), ReadSkinPicture("播放黑.png"));
    G().gAudioEngine->Stop(song);
    Click(Get<kit::Button>("按钮EX2默认"));
    EXPECT_EQ(Picture("超级按钮_播放"), ReadSkinPicture("播放白.png"));
}

TEST_F(SkinWindowTest, CustomPictureBecomesThePictureLookAndIsRestoredAtTheNextStart) {
    OpenWindow();
    PickColour(120, 255);
    const std::string keysBefore = ConfigBytes();

    // Cancelled: nothing changes.
    Click(Get<kit::Button>("按钮EX1自定义"));
    ASSERT_EQ(responder_->fileDialogs.size(), 1u);
    EXPECT_EQ(responder_->fileDialogs[0].options.filter, "所有文件|*.*");
    EXPECT_EQ(responder_->fileDialogs[0].options.folder, "");
    EXPECT_FALSE(responder_->fileDialogs[0].options.multiple);
    EXPECT_EQ(Frame().Look(), 7);
    EXPECT_EQ(ConfigBytes(), keysBefore);

    const std::string png = testsupport::PngBytes(16, 9, 0x336699);
    const std::string path = UserFile("背景.png", png);
    responder_->fileAnswers = {{path}};
    Click(Get<kit::Button>("按钮EX1自定义"));
    ASSERT_EQ(responder_->fileDialogs.size(), 2u);
    EXPECT_EQ(responder_->fileDialogs[1].options.folder, "")
        << "the desktop takes effect from the next showing";
    EXPECT_EQ(Frame().Look(), 3);
    EXPECT_EQ(Frame().BackgroundColour(), 0u);
    EXPECT_EQ(Frame().BackgroundPicture(), png);
    EXPECT_EQ(Stored("窗口皮肤", "皮肤"), path);
    EXPECT_EQ(Stored("窗口皮肤", "底色"), "-16711936") << "the colour stays stored";
    Click(Get<kit::Button>("按钮EX1自定义"));
    EXPECT_EQ(responder_->fileDialogs[2].options.folder, kit::DesktopFolder());

    CloseWindow();
    RestartPlayer();
    EXPECT_EQ(Frame().Look(), 3);
    EXPECT_EQ(Frame().BackgroundPicture(), png);

    // A colour pick afterwards forgets the picture: the next start shows the colour look.
    OpenWindow();
    PickColour(240, 255);
    CloseWindow();
    RestartPlayer();
    EXPECT_EQ(Frame().Look(), 7);
    EXPECT_EQ(Frame().BackgroundColour(), 0xFF0000FFu);
}

// Under a home folder whose name has no GBK form, the real dialog starts on the desktop, and a picture the
// user picks there by typing its name becomes the look, is stored as a path that names it and is shown again
// at the next start. A picture whose own name has no GBK form cannot reach the program: a message says so and
// the look stays.
TEST_F(SkinWindowTest, APictureFromTheDesktopOfAHomeWithoutAGbkNameBecomesTheLook) {
    const std::filesystem::path home = pictures_.Path() / u8"Jörg";
    const std::filesystem::path desktop = home / "Desktop";
    std::filesystem::create_directories(desktop);
    const std::string png = testsupport::PngBytes(16, 9, 0x336699);
    std::ofstream(desktop / u8"背景.png", std::ios::binary) << png;
    std::ofstream(desktop / u8"Björk.png", std::ios::binary) << png;
    const testsupport::ScopedHome joergsHome(home);
    kit::testing::SetFileDialogResponder({});

    OpenWindow();
    const auto pick = [](const QString& name, QString& startedIn) {
        testsupport::WhileWindowShows<QFileDialog>(
            [] { Click(Skins().Get<kit::Button>("按钮EX1自定义")); },
            [&](QFileDialog& dialog) {
                startedIn = dialog.directory().absolutePath();
                auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(nameBox, nullptr);
                // Keys reach the box once the dialog has the keyboard, as a user types.
                ASSERT_TRUE(QTest::qWaitForWindowActive(
                    &dialog, static_cast<int>(testsupport::kWindowDeadline.count())));
                nameBox->setFocus();
                for (const QChar c : name) {
                    QTest::sendKeyEvent(QTest::Press, nameBox, Qt::Key_unknown, QString(c), Qt::NoModifier);
                    QTest::sendKeyEvent(QTest::Release, nameBox, Qt::Key_unknown, QString(c), Qt::NoModifier);
                }
                QTest::keyClick(nameBox, Qt::Key_Return);
            });
    };
    QString startedIn;
    pick(QString::fromUtf8(reinterpret_cast<const char*>(u8"背景.png")), startedIn);
    EXPECT_EQ(startedIn.toStdString(), desktop.string());
    EXPECT_EQ(Frame().Look(), 3);
    EXPECT_EQ(Frame().BackgroundPicture(), png);
    EXPECT_EQ(Stored("窗口皮肤", "皮肤"), "~/Desktop/背景.png");
    EXPECT_TRUE(responder_->messageBoxes.empty());

    PickColour(120, 255);
    const std::string keysBefore = ConfigBytes();
    pick(QString::fromUtf8(reinterpret_cast<const char*>(u8"Björk.png")), startedIn);
    EXPECT_EQ(startedIn.toStdString(), desktop.string());
    ASSERT_EQ(responder_->messageBoxes.size(), 1u);
    EXPECT_NE(responder_->messageBoxes[0].text.find("Bj?rk.png"), std::string::npos);
    EXPECT_NE(responder_->messageBoxes[0].text.find("不能使用的字符"), std::string::npos);
    EXPECT_EQ(Frame().Look(), 7);
    EXPECT_EQ(ConfigBytes(), keysBefore);

    pick(QString::fromUtf8(reinterpret_cast<const char*>(u8"背景.png")), startedIn);
    CloseWindow();
    RestartPlayer();
    EXPECT_EQ(Frame().Look(), 3);
    EXPECT_EQ(Frame().BackgroundPicture(), png);
}

TEST_F(SkinWindowTest, PicturesThatCannotBeTheBackgroundAreRefusedWithNoChange) {
    const std::string png = testsupport::PngBytes(16, 9, 0x336699);
    const fs::path folder = pictures_.Path();
    // A FIFO and a device would make a plain read wait for ever; a huge file would fill the memory.
    ASSERT_EQ(mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    {
        std::ofstream huge(folder / "huge.png", std::ios::binary);
        huge << png;
    }
    fs::resize_file(folder / "huge.png", kMaxBackgroundPictureBytes + 1);
    // A name with no GBK form: the dialog hands over what the configuration could hold, "?" in its place.
    std::ofstream(folder / u8"\U0001F600.png", std::ios::binary) << png;
    fs::create_directory(folder / "folder.png");
    const std::string gbkFolder = codepage::Utf8ToGbk(folder.string());
    const std::pair<const char*, std::string> refused[] = {
        {"not a picture", UserFile("notes.png", "just some text, not a picture")},
        {"truncated", UserFile("half.png", png.substr(0, png.size() / 2))},
        {"empty", UserFile("empty.png", "")},
        {"fifo", gbkFolder + "/pipe.png"},
        {"device", "/dev/zero"},
        {"over 64 MiB", gbkFolder + "/huge.png"},
        {"no GBK form", gbkFolder + "/?.png"},
        {"folder", gbkFolder + "/folder.png"},
        {"missing", gbkFolder + "/gone.png"},
        {"line break", gbkFolder + "/a\nb.png"},
    };
    OpenWindow();
    PickColour(120, 255);
    const std::string keysBefore = ConfigBytes();
    for (const auto& [what, path] : refused) {
        responder_->fileAnswers = {{path}};
        responder_->messageBoxes.clear();
        Click(Get<kit::Button>("按钮EX1自定义"));
        EXPECT_EQ(Frame().Look(), 7) << what;
        EXPECT_EQ(Frame().BackgroundColour(), 0xFF00FF00u) << what;
        EXPECT_EQ(ConfigBytes(), keysBefore) << what;
        ASSERT_EQ(responder_->messageBoxes.size(), 1u) << what;
    }
    // A picture at exactly the limit is taken.
    std::string atLimit = png;
    atLimit.resize(static_cast<std::size_t>(kMaxBackgroundPictureBytes), '\0');
    responder_->fileAnswers = {{UserFile("limit.png", atLimit)}};
    Click(Get<kit::Button>("按钮EX1自定义"));
    EXPECT_EQ(Frame().Look(), 3);
    EXPECT_EQ(Frame().BackgroundPicture().size(), atLimit.size());
}

TEST_F(SkinWindowTest, StartWithAStoredPictureThatCannotBeShown) {
    const fs::path folder = pictures_.Path();
    ASSERT_EQ(mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    std::ofstream(folder / "huge.png").close();
    fs::resize_file(folder / "huge.png", kMaxBackgroundPictureBytes + 1);
    const std::string gbkFolder = codepage::Utf8ToGbk(folder.string());
    // The start neither waits on a FIFO nor reads a huge file: the picture look shows no picture.
    for (const std::string& stored : {gbkFolder + "/pipe.png", gbkFolder + "/huge.png",
                                      std::string("/dev/zero"), UserFile("text.png", "not a picture")}) {
        Store("窗口皮肤", "皮肤", stored.c_str());
        RestartPlayer();
        EXPECT_EQ(Frame().Look(), 3) << stored;
        EXPECT_EQ(Frame().BackgroundPicture(), "") << stored;
    }
}

TEST_F(SkinWindowTest, EveryChoiceIsStoredEvenWhenTheConfigurationFolderIsGone) {
    OpenWindow();
    const std::string png = UserFile("p.png", testsupport::PngBytes());
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* section;
        const char* key;
    };
    const Step steps[] = {
        {"colour", [&] { PickColour(120, 255); }, "窗口皮肤", "底色"},
        {"panels", [&] { MoveSlider(PanelSlider(), 77); }, "透明度", "列表透明度"},
        {"alpha", [&] { MoveSlider(WindowSlider(), 77); }, "透明度", "皮肤透明度"},
        {"default", [&] { Click(Get<kit::Button>("按钮EX2默认")); }, "窗口皮肤", "歌词底色"},
        {"transparent", [&] { Click(Get<kit::Button>("按钮EX4全透明")); }, "窗口皮肤", "底色"},
        {"picture",
         [&] {
             responder_->fileAnswers = {{png}};
             Click(Get<kit::Button>("按钮EX1自定义"));
         },
         "窗口皮肤", "皮肤"},
    };
    for (const Step& step : steps) {
        fs::remove_all(files::ToNativePath("\\configuration file"));
        step.act();
        EXPECT_NE(Stored(step.section, step.key), "<none>") << step.what;
    }
}

TEST_F(SkinWindowTest, ExitAndFrameCloseWriteNothing) {
    OpenWindow();
    MoveSlider(PanelSlider(), 60);
    const std::string keys = ConfigBytes();
    Click(Get<kit::Button>("按钮EX3退出"));
    EXPECT_TRUE(Skins().Window().Destroyed());
    EXPECT_EQ(ConfigBytes(), keys);
    EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_底部").Transparency(), 60) << "the change stays in force";
    CloseWindow();
    OpenWindow();
    playertest::ClickCaptionButton(Skins().Window(), 1);
    EXPECT_TRUE(Skins().Window().Destroyed());
    EXPECT_EQ(ConfigBytes(), keys);
}

TEST_F(SkinWindowTest, FirstCaptionButtonOpensItModalOverTheMainWindow) {
    bool ranInside = false;
    testsupport::WhileWindowShows<QWidget>([] { playertest::ClickCaptionButton(Main().Window(), 1); },
                                           [&](QWidget& shown) {
                                               ASSERT_TRUE(G().gSkinWindow);
                                               ranInside = true;
                                               EXPECT_EQ(&shown, Skins().Window().Impl().root.data());
                                               EXPECT_TRUE(Skins().Window().Visible());
                                               Click(Get<kit::Button>("按钮EX4全透明"));
                                               Click(Get<kit::Button>("按钮EX3退出"));
                                           });
    EXPECT_TRUE(ranInside);
    EXPECT_FALSE(G().gSkinWindow) << "the modal loop ended with the window";
    EXPECT_EQ(Frame().Look(), 5) << "the look stays after the window closed";
}

}  // namespace
