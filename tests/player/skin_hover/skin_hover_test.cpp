// Hover feedback on the real skin window over the real main window: the pointer moved over each control and
// off it again with Qt's own mouse events, and the skin window's pointer, the tip's text and place, the
// explanation label and what leaving leaves behind read back.
#include "player/skin_window/skin_hover.h"

#include <QToolButton>
#include <functional>

#include "platform/kit/internal/widgets.h"
#include "platform/kit/internal/window_impl.h"
#include "platform/kit/tooltip.h"
#include "player/skin_window/skin_window.h"
#include "tests/player/list_input.h"
#include "tests/player/sound_fixture.h"

namespace {

using kit::Pointer;

constexpr const char* kExplanation =
    "此模式下窗口全透明 鼠标可以穿透软件点击其他软件 点击歌手头像可以拖动窗口  强制了本软件为最前端显示 "
    "恢复默认或者重启软件此设置失效";

// The tip's place for a pointer at `mouse`: `below` pixels lower, then moved by the offset the window sets
// up (-31, -31).
kit::Point TipFor(QPoint mouse, int below) {
    return {mouse.x() - 31, mouse.y() + below - 31};
}

class SkinHoverTest : public playertest::SoundPlayerTest {
  protected:
    void SetUp() override {
        SoundPlayerTest::SetUp();
        StartPlayer();
        OpenSkinWindow();
    }
    void OpenSkinWindow() {
        G().gSkinWindow = std::make_unique<SkinWindow>();
        ASSERT_TRUE(G().gSkinWindow->Load());
        Root()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Root()));
        // The pointer arrives in the new window (Qt drops a move to where the last one went).
        MoveOnto(Root(), FreeSpot() + QPoint(1, 0));
        MoveOff();
    }
    void TearDown() override {
        G().gSkinWindow.reset();
        SoundPlayerTest::TearDown();
    }

    QWidget* Root() { return Skins().Window().Impl().root.data(); }
    static QWidget* WidgetOf(const char* control) {
        return Skins().Window().Find(control)->Impl().widget.data();
    }

    // A point of the skin window's frame that no control covers.
    QPoint FreeSpot() {
        for (int y = 2; y < Root()->height(); y += 4) {
            for (int x = 4; x < Root()->width(); x += 4) {
                if (!Root()->childAt(x, y)) {
                    return {x, y};
                }
            }
        }
        ADD_FAILURE() << "no free spot on the skin window";
        return {};
    }
    // Moves the pointer to a place of the widget as the window system reports it; returns it on the screen.
    // The skin window lies over the main window, and the offscreen screen would hand a moved screen pointer
    // to the window it lists first rather than to the one on top, so the screen's pointer position is told to
    // the handlers through the kit's seam.
    static QPoint MoveOnto(QWidget* widget, QPoint at) {
        const QPoint global = widget->mapToGlobal(at);
        kit::testing::SetMousePosition(kit::Point{global.x(), global.y()});
        QTest::mouseMove(widget, at);
        QApplication::processEvents();
        return global;
    }
    void MoveOff() { MoveOnto(Root(), FreeSpot()); }
    // The pointer Qt shows over a control: the window's, unless the control has one of its own.
    Qt::CursorShape ShownPointer(QWidget* control) {
        return control->testAttribute(Qt::WA_SetCursor) ? control->cursor().shape()
                                                        : Root()->cursor().shape();
    }
    std::string Explanation() { return Skins().Get<kit::Label>("标签EX3").Caption(); }
};

struct SkinHoverCase {
    const char* control;
    const char* tip;
    Pointer leavePointer;
    const char* explanation;  // what the label shows while the pointer is on the control
};

TEST_F(SkinHoverTest, EveryControlShowsTheHandAndItsHintAndLeavingDoesWhatItsControlSays) {
    const SkinHoverCase cases[] = {
        {"选色板EX1", "鼠标左键按下来选择颜色", Pointer::Arrow, ""},
        {"滑块条EX1", "鼠标左键按下并且左右拖动", Pointer::Hand, ""},
        {"滑块条EX2", "鼠标左键按下并且左右拖动", Pointer::Hand, ""},
        {"按钮EX2默认", "重置窗口布局", Pointer::Arrow, ""},
        {"按钮EX1自定义", "选择一张图片作为软件皮肤", Pointer::Arrow, ""},
        {"按钮EX4全透明", "全透明", Pointer::Arrow, kExplanation},
        {"按钮EX3退出", "保存设置并退出设置窗口", Pointer::Arrow, ""},
    };
    for (const SkinHoverCase& c : cases) {
        SCOPED_TRACE(c.control);
        Skins().Window().SetMousePointer(Pointer::Arrow);
        kit::CloseTooltip();
        QWidget* widget = WidgetOf(c.control);
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        const QPoint mouse = MoveOnto(widget, {widget->width() / 3, widget->height() / 3});
        EXPECT_EQ(Skins().Window().MousePointer(), Pointer::Hand);
        EXPECT_EQ(ShownPointer(widget), Qt::PointingHandCursor);
        EXPECT_EQ(kit::TooltipText(), c.tip);
        EXPECT_EQ(kit::TooltipPosition(), TipFor(mouse, 20));
        EXPECT_EQ(Explanation(), c.explanation);
        // The main window's pointer is not the skin window's business.
        EXPECT_EQ(Main().Window().MousePointer(), Pointer::Arrow);

        MoveOff();
        EXPECT_EQ(Skins().Window().MousePointer(), c.leavePointer);
        EXPECT_EQ(Root()->cursor().shape(),
                  c.leavePointer == Pointer::Hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
        EXPECT_EQ(kit::TooltipText(), "");
        EXPECT_EQ(Explanation(), "");
    }
}

TEST_F(SkinHoverTest, TheHandLeftByASliderStaysUntilAnotherControlsLeave) {
    MoveOnto(WidgetOf("滑块条EX2"), {10, 5});
    MoveOff();
    EXPECT_EQ(Skins().Window().MousePointer(), Pointer::Hand);
    EXPECT_EQ(kit::TooltipText(), "");
    MoveOnto(WidgetOf("按钮EX2默认"), {10, 10});
    MoveOff();
    EXPECT_EQ(Skins().Window().MousePointer(), Pointer::Arrow);
}

TEST_F(SkinHoverTest, TheCloseButtonNamesItselfAndMovingOffClosesTheTip) {
    const auto& buttons = Skins().Window().Impl().captionButtons;
    ASSERT_EQ(buttons.size(), 1u);
    QWidget* button = buttons[0].data();
    const QPoint mouse = MoveOnto(button, {button->width() / 4, button->height() / 2});
    EXPECT_EQ(kit::TooltipText(), "关闭");
    EXPECT_EQ(kit::TooltipPosition(), TipFor(mouse, 16));
    EXPECT_EQ(Skins().Window().MousePointer(), Pointer::Arrow);
    MoveOff();
    EXPECT_EQ(kit::TooltipText(), "");

    // The frame has one button; a number beyond it shows nothing.
    OnSkinCaptionButtonHover(1);
    OnSkinCaptionButtonHover(2);
    EXPECT_EQ(kit::TooltipText(), "");
}

// Closing the window with the control under the pointer sends that control no leave; its hint must not stay
// on the screen over the main window.
TEST_F(SkinHoverTest, AHintGoesWithTheWindowThatClosesUnderIt) {
    struct CloseCase {
        const char* how;
        const char* tip;
        std::function<QWidget*()> control;
    };
    const CloseCase cases[] = {
        {"the exit button", "保存设置并退出设置窗口", [] { return WidgetOf("按钮EX3退出"); }},
        {"the frame's close button", "关闭",
         [] { return Skins().Window().Impl().captionButtons.at(0).data(); }},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.how);
        if (Skins().Window().Destroyed()) {
            OpenSkinWindow();
        }
        QWidget* control = c.control();
        ASSERT_NE(control, nullptr);
        MoveOnto(control, {control->width() / 3, control->height() / 2});
        ASSERT_EQ(kit::TooltipText(), c.tip);
        QTRY_VERIFY(kit::TooltipVisible());

        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier,
                          {control->width() / 3, control->height() / 2});
        ASSERT_TRUE(Skins().Window().Destroyed());
        EXPECT_FALSE(kit::TooltipVisible());
        EXPECT_EQ(kit::TooltipText(), "");
    }
}

}  // namespace
