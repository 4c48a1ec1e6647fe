// Hover feedback on the real main window: the pointer moved over each control and off it again with Qt's own
// mouse events, and the window's pointer, the tip's text and place, and what leaving leaves behind read back.
#include "player/main_window/hover_feedback.h"

#include <QToolButton>
#include <optional>

#include "platform/kit/internal/widgets.h"
#include "platform/kit/internal/window_impl.h"
#include "platform/kit/tooltip.h"
#include "player/main_window/skin_pictures.h"
#include "tests/player/list_input.h"
#include "tests/player/sound_fixture.h"

namespace {

using kit::Pointer;

// The tip's place for a pointer at `mouse`: `below` pixels lower, then moved by the offset the start-up sets
// (-31, -31).
kit::Point TipFor(QPoint mouse, int below) {
    return {mouse.x() - 31, mouse.y() + below - 31};
}

Qt::CursorShape ShapeOf(Pointer pointer) {
    switch (pointer) {
        case Pointer::Hand:
            return Qt::PointingHandCursor;
        case Pointer::Text:
            return Qt::IBeamCursor;
        case Pointer::Arrow:
            break;
    }
    return Qt::ArrowCursor;
}

class HoverFeedbackTest : public playertest::SoundPlayerTest {
  protected:
    void SetUp() override {
        SoundPlayerTest::SetUp();
        for (const char* name :
             {"播放白.png", "播放黑.png", "播放(1).png", "暂停白.png", "暂停黑.png", "暂停(1).png",
              "词禁白.png", "词禁黑.png", "词禁.png", "词显白.png", "词显黑.png", "词显.png"}) {
            pictures_[name] =
                PutSkinPicture(name, 0x102030 + 0x050301 * static_cast<std::uint32_t>(pictures_.size()));
        }
        StartPlayer();
        Root()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Root()));
        MoveOff();
    }

    QWidget* Root() { return Main().Window().Impl().root.data(); }
    static QWidget* WidgetOf(const char* control) {
        return Main().Window().Find(control)->Impl().widget.data();
    }

    // A point of the window that no control covers.
    QPoint FreeSpot() {
        for (int y = 40; y < Root()->height(); y += 4) {
            for (int x = 4; x < Root()->width(); x += 4) {
                if (!Root()->childAt(x, y)) {
                    return {x, y};
                }
            }
        }
        ADD_FAILURE() << "no free spot on the main window";
        return {};
    }

    // Moves the pointer to a place of the widget as the window system reports it; returns it on the screen.
    // The screen's pointer goes there too, so the handlers read the place where the events say it is.
    static QPoint MoveOnto(QWidget* widget, QPoint at) {
        const QPoint global = widget->mapToGlobal(at);
        QCursor::setPos(global);
        QTest::mouseMove(widget, at);
        QApplication::processEvents();
        return global;
    }
    static QPoint MoveOnto(QWidget* widget) { return MoveOnto(widget, widget->rect().center()); }
    void MoveOff() { MoveOnto(Root(), FreeSpot()); }

    // The pointer Qt shows over a control: the window's, unless the control has one of its own (an edit box
    // always shows the text cursor).
    Qt::CursorShape ShownPointer(QWidget* control) {
        return control->testAttribute(Qt::WA_SetCursor) ? control->cursor().shape()
                                                        : Root()->cursor().shape();
    }

    std::map<std::string, std::string> pictures_;
};

struct HoverCase {
    const char* control;
    Pointer enterPointer;
    const char* tip;
    std::optional<Pointer> leavePointer;  // nothing: the leave belongs to another part of the window
    bool tipStaysAfterLeave;
};

TEST_F(HoverFeedbackTest, EveryControlShowsItsPointerAndHintAndLeavingRestoresIt) {
    // The board's category buttons show on the effects tab; the volume slider pops up with its button.
    playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_音效"));
    playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_音量"));

    const HoverCase cases[] = {
        {"超级按钮_上一曲", Pointer::Hand, "上一曲", Pointer::Arrow, false},
        {"超级按钮_播放", Pointer::Hand, "播放", Pointer::Arrow, false},
        {"超级按钮_下一曲", Pointer::Hand, "下一曲", Pointer::Arrow, false},
        {"超级按钮_喜欢", Pointer::Hand, "我喜欢", Pointer::Arrow, false},
        {"超级按钮_下载", Pointer::Hand, "下载", Pointer::Arrow, false},
        {"超级按钮_歌词", Pointer::Hand, "关闭桌面歌词", Pointer::Arrow, false},
        {"超级按钮_播放模式", Pointer::Hand, "播放模式", Pointer::Arrow, false},
        {"超级按钮_音量", Pointer::Hand, "音量调节", Pointer::Arrow, false},
        {"滑块条_音乐进度", Pointer::Hand, "拖动圆点调整播放进度", Pointer::Arrow, true},
        {"滑块条_音量", Pointer::Hand, "上下拉动圆点调节音量", std::nullopt, false},
        {"超级按钮_停止", Pointer::Hand, "停止播放音效", Pointer::Arrow, false},
        {"编辑框_搜索", Pointer::Text, "输入歌曲或歌手关键词 或是点击搜索即可", Pointer::Arrow, false},
        {"超级按钮_搜索", Pointer::Hand, "搜索", Pointer::Arrow, false},
        {"超级按钮_播放列表", Pointer::Hand, "播放列表", Pointer::Arrow, false},
        {"超级按钮_下载列表", Pointer::Hand, "下载列表", Pointer::Arrow, false},
        {"超级按钮_完整歌词", Pointer::Hand, "完整歌词", Pointer::Arrow, false},
        {"超级按钮_音乐", Pointer::Hand, "音乐搜索", Pointer::Arrow, false},
        {"超级按钮_音效", Pointer::Hand, "音效列表", Pointer::Arrow, false},
        {"超级按钮_热门", Pointer::Hand, "主播常用的音效", Pointer::Arrow, false},
        {"超级按钮_气氛", Pointer::Hand, "烘托气氛的音效", Pointer::Arrow, false},
        {"超级按钮_萝莉", Pointer::Hand, "全是萝莉的声音", Pointer::Arrow, false},
        {"超级按钮_少女", Pointer::Hand, "全是少女的声音", Pointer::Arrow, false},
        {"超级按钮_渣男", Pointer::Hand, "一个渣男的素养", Pointer::Arrow, false},
        {"超级按钮_自定义", Pointer::Hand, "这是给你的自定义列表", Pointer::Arrow, false},
    };
    // The start-up gives the play button its light play picture and the lyrics button its light "词禁" one.
    ASSERT_EQ(Main().Get<kit::SuperButton>("超级按钮_播放").Picture(), pictures_["播放白.png"]);
    ASSERT_EQ(Main().Get<kit::SuperButton>("超级按钮_歌词").Picture(), pictures_["词禁白.png"]);

    for (const HoverCase& c : cases) {
        SCOPED_TRACE(c.control);
        MoveOff();
        kit::CloseTooltip();
        QWidget* widget = WidgetOf(c.control);
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        // A place away from the centre, so the tip's place follows the pointer and not the control.
        const QPoint mouse = MoveOnto(widget, {widget->width() / 3, widget->height() / 3});
        EXPECT_EQ(Main().Window().MousePointer(), c.enterPointer);
        EXPECT_EQ(ShownPointer(widget), ShapeOf(c.enterPointer));
        EXPECT_EQ(kit::TooltipText(), c.tip);
        EXPECT_EQ(kit::TooltipPosition(), TipFor(mouse, 20));

        MoveOff();
        if (c.leavePointer) {
            EXPECT_EQ(Main().Window().MousePointer(), *c.leavePointer);
            EXPECT_EQ(Root()->cursor().shape(), ShapeOf(*c.leavePointer));
            EXPECT_EQ(kit::TooltipText(), c.tipStaysAfterLeave ? c.tip : "");
        }
    }
}

TEST_F(HoverFeedbackTest, TheProgressHintStaysOnScreenAfterTheSliderIsLeft) {
    QWidget* slider = WidgetOf("滑块条_音乐进度");
    MoveOnto(slider);
    QTRY_VERIFY(kit::TooltipVisible());
    MoveOff();
    QTest::qWait(50);
    EXPECT_TRUE(kit::TooltipVisible());
    EXPECT_EQ(kit::TooltipText(), "拖动圆点调整播放进度");
    EXPECT_EQ(Main().Window().MousePointer(), Pointer::Arrow);

    // The next control's leave closes it.
    MoveOnto(WidgetOf("超级按钮_下一曲"));
    MoveOff();
    EXPECT_FALSE(kit::TooltipVisible());
    EXPECT_EQ(kit::TooltipText(), "");
}

// Leaving the volume slider hides it without closing the tip; the hint of a control that is gone goes too.
TEST_F(HoverFeedbackTest, TheVolumeHintGoesWhenItsSliderHides) {
    playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_音量"));
    QWidget* slider = WidgetOf("滑块条_音量");
    ASSERT_TRUE(slider->isVisible());
    MoveOnto(slider);
    ASSERT_EQ(kit::TooltipText(), "上下拉动圆点调节音量");
    QTRY_VERIFY(kit::TooltipVisible());

    MoveOff();
    ASSERT_FALSE(slider->isVisible());
    EXPECT_FALSE(kit::TooltipVisible());
    EXPECT_EQ(kit::TooltipText(), "");
}

TEST_F(HoverFeedbackTest, PlayAndLyricsHintsFollowEveryPictureTheButtonCanShow) {
    PutSkinPicture("其他.png", 0xabcdef);
    struct PictureCase {
        const char* button;
        const char* picture;  // "" : no picture at all
        const char* tip;      // "" : no tip
    };
    const PictureCase cases[] = {
        {"超级按钮_播放", "播放白.png", "播放"},
        {"超级按钮_播放", "播放黑.png", "播放"},
        {"超级按钮_播放", "播放(1).png", "播放"},
        {"超级按钮_播放", "暂停白.png", "暂停"},
        {"超级按钮_播放", "暂停黑.png", "暂停"},
        {"超级按钮_播放", "暂停(1).png", "暂停"},
        {"超级按钮_播放", "其他.png", ""},
        {"超级按钮_播放", "词禁白.png", ""},
        {"超级按钮_播放", "", ""},
        {"超级按钮_歌词", "词禁白.png", "关闭桌面歌词"},
        {"超级按钮_歌词", "词禁黑.png", "关闭桌面歌词"},
        {"超级按钮_歌词", "词禁.png", "关闭桌面歌词"},
        {"超级按钮_歌词", "词显白.png", "打开桌面歌词"},
        {"超级按钮_歌词", "词显黑.png", "打开桌面歌词"},
        {"超级按钮_歌词", "词显.png", "打开桌面歌词"},
        {"超级按钮_歌词", "播放白.png", ""},
        {"超级按钮_歌词", "其他.png", ""},
        {"超级按钮_歌词", "", ""},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.picture);
        auto& button = Main().Get<kit::SuperButton>(c.button);
        button.SetPicture(*c.picture ? ReadSkinPicture(c.picture) : std::string());
        ASSERT_EQ(button.Picture().empty(), !*c.picture);
        MoveOff();
        kit::CloseTooltip();
        MoveOnto(WidgetOf(c.button));
        // The hand shows whether or not there is a hint.
        EXPECT_EQ(Main().Window().MousePointer(), Pointer::Hand);
        EXPECT_EQ(kit::TooltipText(), c.tip);
    }
}

// The lyrics button turns the desktop lyrics on and off and shows the state's picture of the look; the hint
// follows it in the light and the dark look alike.
TEST_F(HoverFeedbackTest, TheLyricsHintFollowsTheButtonsClicksInEveryLook) {
    for (int look : {7, 5}) {
        SCOPED_TRACE(look);
        Main().Window().Skin().SetLook(look);
        for (const char* hint : {"关闭桌面歌词", "打开桌面歌词", "关闭桌面歌词"}) {
            SCOPED_TRACE(hint);
            playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_歌词"));
            MoveOff();
            kit::CloseTooltip();
            MoveOnto(WidgetOf("超级按钮_歌词"));
            EXPECT_EQ(kit::TooltipText(), hint);
        }
        // Off again for the next look.
        playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_歌词"));
    }
}

TEST_F(HoverFeedbackTest, MissingComparisonPicturesMatchNothing) {
    auto& play = Main().Get<kit::SuperButton>("超级按钮_播放");
    ASSERT_EQ(play.Picture(), pictures_["播放白.png"]);
    for (const char* name :
         {"播放白.png", "播放黑.png", "播放(1).png", "暂停白.png", "暂停黑.png", "暂停(1).png"}) {
        ASSERT_TRUE(files::DeleteFile(SkinPicturePath(name))) << name;
    }
    // The button keeps the bytes it was given; with no file to compare them with there is no hint.
    MoveOnto(WidgetOf("超级按钮_播放"));
    EXPECT_EQ(Main().Window().MousePointer(), Pointer::Hand);
    EXPECT_EQ(kit::TooltipText(), "");
    MoveOff();

    // A button without a picture is not taken for the missing (empty) files.
    play.SetPicture({});
    MoveOnto(WidgetOf("超级按钮_播放"));
    EXPECT_EQ(kit::TooltipText(), "");
}

TEST_F(HoverFeedbackTest, CaptionButtonsNameThemselvesAndMovingOffClosesTheTip) {
    const auto& buttons = Main().Window().Impl().captionButtons;
    ASSERT_EQ(buttons.size(), 4u);
    const char* names[] = {"皮肤", "设置", "最小化", "关闭"};
    MoveOnto(Root(), FreeSpot());
    Main().Window().SetMousePointer(Pointer::Arrow);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        QWidget* button = buttons[static_cast<std::size_t>(i)].data();
        const QPoint mouse = MoveOnto(button, {button->width() / 4, button->height() / 2});
        EXPECT_EQ(kit::TooltipText(), names[i]);
        EXPECT_EQ(kit::TooltipPosition(), TipFor(mouse, 16));
        // The pointer is not the caption's business.
        EXPECT_EQ(Main().Window().MousePointer(), Pointer::Arrow);
    }
    QTRY_VERIFY(kit::TooltipVisible());
    MoveOff();
    EXPECT_EQ(kit::TooltipText(), "");
    EXPECT_FALSE(kit::TooltipVisible());

    // The frame reports no numbers beyond its four buttons; one beyond them shows nothing.
    OnMainCaptionButtonHover(2);
    OnMainCaptionButtonHover(5);
    EXPECT_EQ(kit::TooltipText(), "");
}

}  // namespace
