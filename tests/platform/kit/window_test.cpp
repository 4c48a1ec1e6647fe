#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidget>

#include "platform/kit/internal/window_impl.h"
#include "tests/platform/kit/kit_fixture.h"

namespace {

using kittest::G;
using kittest::KitTest;
using kittest::PngBytes;
using kittest::SampleForm;

// Compares each control with its spec by position: Controls() keeps the form's order, so control i
// of the window must be the one named by form.controls[i].
TEST_F(KitTest, BuildsEveryControlOfTheFormAtItsPlace) {
    const kit::Form form = SampleForm();
    kit::Window window(form);
    EXPECT_EQ(window.Left(), 40);
    EXPECT_EQ(window.Top(), 30);
    EXPECT_EQ(window.Width(), 400);
    EXPECT_EQ(window.Height(), 300);
    // Equal counts together with the per-index check below mean no control was dropped, added or
    // reordered.
    ASSERT_EQ(window.Controls().size(), form.controls.size());
    for (std::size_t i = 0; i < form.controls.size(); ++i) {
        const kit::ControlSpec& spec = form.controls[i];
        SCOPED_TRACE(spec.name);
        kit::Control* control = window.Find(spec.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control, window.Controls()[i]);
        EXPECT_EQ(control->GetKind(), spec.kind);
        EXPECT_EQ(control->Container(), spec.container);
        EXPECT_EQ(control->Left(), spec.left);
        EXPECT_EQ(control->Top(), spec.top);
        EXPECT_EQ(control->Width(), spec.width);
        EXPECT_EQ(control->Height(), spec.height);
        EXPECT_EQ(control->Caption(), spec.caption);
        EXPECT_TRUE(control->Attached());
    }
    // A control inside a group box is a child of the group's widget.
    EXPECT_EQ(window.Find(G("超级按钮_播放"))->Impl().widget->parentWidget(),
              window.Find(G("分组框_面板"))->Impl().widget);
}

TEST_F(KitTest, MissingOrMistypedNamesGiveDetachedStandIns) {
    kit::Window window(SampleForm());
    EXPECT_EQ(window.Find(G("超级按钮_没有")), nullptr);
    // Get on a name absent from the form still returns a usable reference; the picture and caption
    // calls on it must not crash and reach no widget.
    kit::SuperButton& missing = window.Get<kit::SuperButton>(G("超级按钮_没有"));
    EXPECT_FALSE(missing.Attached());
    missing.SetPicture(PngBytes());
    missing.SetCaption("x");
    // The label is not a super button: the call lands on a stand-in, the label keeps its text.
    kit::SuperButton& wrongKind = window.Get<kit::SuperButton>(G("标签EX1"));
    EXPECT_FALSE(wrongKind.Attached());
    wrongKind.SetCaption(G("改了"));
    EXPECT_EQ(window.Get<kit::Label>(G("标签EX1")).Caption(), G("正在启动"));
    EXPECT_TRUE(window.Get<kit::Label>(G("标签EX1")).Attached());
    // The same stand-in comes back for the same name.
    EXPECT_EQ(&window.Get<kit::SuperButton>(G("超级按钮_没有")), &missing);
}

TEST_F(KitTest, LoadRaisesCreatedBeforeTheWindowShows) {
    kit::Window window(SampleForm());
    bool visibleDuringCreated = true;
    int created = 0;
    // Visible() is sampled inside the created handler; it must be false there, since Load shows
    // the window only after the handler returns.
    window.OnCreated([&] {
        ++created;
        visibleDuringCreated = window.Visible();
    });
    EXPECT_TRUE(window.Load());
    EXPECT_EQ(created, 1);
    EXPECT_FALSE(visibleDuringCreated);
    EXPECT_TRUE(window.Visible());
}

TEST_F(KitTest, CloseRequestDecidesAndDestroyingRunsOnce) {
    kit::Window window(SampleForm());
    window.Load();
    bool allow = false;
    int destroying = 0;
    window.OnCloseRequest([&] { return allow; });
    window.OnDestroying([&] { ++destroying; });
    // With the handler returning false, RequestClose reports false, the window stays shown and the
    // destroying handler does not run.
    EXPECT_FALSE(window.RequestClose());
    EXPECT_TRUE(window.Visible());
    EXPECT_EQ(destroying, 0);
    allow = true;
    EXPECT_TRUE(window.RequestClose());
    EXPECT_TRUE(window.Destroyed());
    EXPECT_FALSE(window.Visible());
    EXPECT_EQ(destroying, 1);
    // The frame's own close (a real close event) on a destroyed window changes nothing more.
    window.Impl().root->close();
    // Still 1: the destroying handler runs once, and a later close of the destroyed frame does not
    // raise it again.
    EXPECT_EQ(destroying, 1);
}

TEST_F(KitTest, SkinControlKeepsLookColourPictureAndClampsAlpha) {
    kit::Window window(SampleForm());
    kit::SkinControl& skin = window.Skin();
    EXPECT_EQ(&skin, window.Find(G("窗口EX1")));
    skin.SetLook(3);
    const std::string picture = PngBytes(20, 10);
    skin.SetBackgroundPicture(picture);
    skin.SetBackgroundColour(0xFF102030);
    EXPECT_EQ(skin.Look(), 3);
    EXPECT_EQ(skin.BackgroundPicture(), picture);
    EXPECT_EQ(skin.BackgroundColour(), 0xFF102030u);
    // Alpha is clamped to 0..255: 305 gives 255, -4 gives 0, 128 stays 128; the root's opacity
    // follows as alpha/255, e.g. 128/255 ≈ 0.502, checked within 0.01.
    const struct { int in, out; } alphas[] = {{305, 255}, {-4, 0}, {128, 128}};
    for (auto [in, out] : alphas) {
        skin.SetAlpha(in);
        EXPECT_EQ(skin.Alpha(), out) << in;
        EXPECT_NEAR(window.Impl().root->windowOpacity(), out / 255.0, 0.01) << in;
    }
}

TEST_F(KitTest, CaptionButtonsRaiseTheirNumberAndTheFrameActs) {
    kit::Window window(SampleForm());
    window.Load();
    kit::SkinControl& skin = window.Skin();
    using Role = kit::SkinControl::CaptionRole;
    // Caption buttons are numbered from 1 in events and in CaptionButtonText, so the second entry
    // (设置) is number 2 while it sits at buttons[1].
    skin.SetCaptionButtons({{G("皮肤"), Role::Custom},
                            {G("设置"), Role::Custom},
                            {G("最小化"), Role::Minimise},
                            {G("关闭"), Role::Close}});
    ASSERT_EQ(skin.CaptionButtonCount(), 4);
    EXPECT_EQ(skin.CaptionButtonText(2), G("设置"));
    std::vector<int> clicked;
    std::vector<int> hovered;
    skin.On(kit::Event::CaptionButtonClick,
            [&](const kit::EventArgs& args) { clicked.push_back(args.index); });
    skin.On(kit::Event::CaptionButtonHover,
            [&](const kit::EventArgs& args) { hovered.push_back(args.index); });
    auto& buttons = window.Impl().captionButtons;
    ASSERT_EQ(buttons.size(), 4u);
    // The buttons sit at the top right, in order.
    EXPECT_LT(buttons[0]->x(), buttons[3]->x());
    // The last button lies within 40 pixels of the window's right edge, and the first lies to the
    // left of the last.
    EXPECT_GT(buttons[3]->x(), window.Width() - 40);
    buttons[1]->click();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(buttons[0], &enter);
    // Clicking buttons[1] reported 2 and entering buttons[0] reported 1: each index is the vector
    // position plus one.
    EXPECT_EQ(clicked, std::vector<int>{2});
    EXPECT_EQ(hovered, std::vector<int>{1});
    // The Close button first raises its click (number 4) and then asks for a close; this handler
    // refuses, so the window stays visible.
    window.OnCloseRequest([] { return false; });
    buttons[3]->click();
    EXPECT_EQ(clicked, (std::vector<int>{2, 4}));
    EXPECT_TRUE(window.Visible());  // the close request said no
}

TEST_F(KitTest, TrayIconKeepsBytesTipAndForwardsEvents) {
    kit::Window window(SampleForm());
    std::vector<int> kinds;
    // Without Load, HasTrayIcon, TrayIcon and TrayTip echo what was set, and RaiseTrayEvent passes
    // each kind to the handler in call order.
    window.OnTrayEvent([&](int kind) { kinds.push_back(kind); });
    EXPECT_FALSE(window.HasTrayIcon());
    const std::string icon = PngBytes(16, 16);
    window.SetTrayIcon(icon, "Sonaro");
    EXPECT_TRUE(window.HasTrayIcon());
    EXPECT_EQ(window.TrayIcon(), icon);
    EXPECT_EQ(window.TrayTip(), "Sonaro");
    window.RaiseTrayEvent(1);
    window.RaiseTrayEvent(3);
    EXPECT_EQ(kinds, (std::vector<int>{1, 3}));
}

// The icon shows only in a notification area and only with a picture that decodes; bytes alone do not make
// it show.
TEST_F(KitTest, TrayIconShowsOnlyInANotificationAreaWithAPictureThatDecodes) {
    struct Case {
        const char* what;
        bool area;
        std::string bytes;
        bool shown;
    };
    const Case cases[] = {
        {"a picture in an area", true, PngBytes(16, 16), true},
        {"bytes that do not decode", true, "not a picture", false},
        {"no notification area", false, PngBytes(16, 16), false},
        {"no bytes", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The area is set before the window is made, so each case starts under its own setting.
        kit::testing::SetNotificationArea(c.area);
        kit::Window window(SampleForm());
        window.Load();
        window.SetTrayIcon(c.bytes, "Sonaro");
        // HasTrayIcon tracks only whether bytes were given; undecodable bytes still count, so that
        // case has an icon but shows none.
        EXPECT_EQ(window.HasTrayIcon(), !c.bytes.empty());
        EXPECT_EQ(window.TrayIconShown(), c.shown);
    }
    // A picture that no longer decodes, or none, takes the icon away; an area that goes away leaves nothing
    // shown.
    kit::testing::SetNotificationArea(true);
    kit::Window window(SampleForm());
    window.Load();
    window.SetTrayIcon(PngBytes(16, 16), "Sonaro");
    ASSERT_TRUE(window.TrayIconShown());
    // Each SetTrayIcon re-decides the shown state: undecodable or empty bytes hide an icon that
    // was up, and good bytes show it again.
    window.SetTrayIcon("not a picture", "Sonaro");
    EXPECT_FALSE(window.TrayIconShown());
    window.SetTrayIcon(PngBytes(16, 16), "Sonaro");
    ASSERT_TRUE(window.TrayIconShown());
    window.SetTrayIcon("", "Sonaro");
    EXPECT_FALSE(window.TrayIconShown());
    window.SetTrayIcon(PngBytes(16, 16), "Sonaro");
    ASSERT_TRUE(window.TrayIconShown());
    // Taking the area away hides a shown icon with no new SetTrayIcon call.
    kit::testing::SetNotificationArea(false);
    EXPECT_FALSE(window.TrayIconShown());
}

TEST_F(KitTest, TransparentLabelLiesOverTheControlsItCoversAndDragsTheWindow) {
    kit::Window window(SampleForm());
    window.Load();
    kit::Control& label = *window.Find(G("透明标签1"));
    kit::Control& picture = *window.Find(G("图片框_头像"));
    // Same parent, and the label is above the picture box in the stacking order.
    QWidget* parent = label.Impl().widget->parentWidget();
    // QWidget children are listed in stacking order from bottom to top, so a larger index means
    // the widget lies above.
    const auto children = parent->children();
    EXPECT_GT(children.indexOf(label.Impl().widget), children.indexOf(picture.Impl().widget));

    // A super button over an edit box stays above it.
    kit::Form overlap = SampleForm();
    // The button is added before the edit box it overlaps at x 300..320, yet must end above it
    // despite the later edit box.
    overlap.controls.push_back({kit::Kind::SuperButton, G("超级按钮_搜索"), "", 300, 8, 38, 32, ""});
    overlap.controls.push_back({kit::Kind::EditBox, G("编辑框_关键词"), "", 200, 10, 120, 24, ""});
    kit::Window searchWindow(overlap);
    const auto siblings = searchWindow.Find(G("超级按钮_搜索"))->Impl().widget->parentWidget()->children();
    EXPECT_GT(siblings.indexOf(searchWindow.Find(G("超级按钮_搜索"))->Impl().widget),
              siblings.indexOf(searchWindow.Find(G("编辑框_关键词"))->Impl().widget));

    // StartDrag is called from the press handler; the root then follows the mouse until release,
    // so a move of (30, 20) moves the window by (30, 20).
    label.On(kit::Event::LeftButtonDown, [&](const kit::EventArgs&) { window.StartDrag(); });
    QWidget* widget = label.Impl().widget;
    const QPoint local(10, 10);
    const QPoint global = widget->mapToGlobal(local);
    const QPoint before = window.Impl().root->pos();
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent move(QEvent::MouseMove, local + QPoint(30, 20), global + QPoint(30, 20), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global + QPoint(30, 20), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    EXPECT_EQ(window.Impl().root->pos(), before + QPoint(30, 20));
    // After the release the window no longer follows the mouse.
    QMouseEvent later(QEvent::MouseMove, local, global + QPoint(90, 90), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &later);
    EXPECT_EQ(window.Impl().root->pos(), before + QPoint(30, 20));
}

TEST_F(KitTest, WindowPropertiesHeightPointerCentre) {
    kit::Window window(SampleForm());
    window.Load();
    window.SetHeight(250);
    EXPECT_EQ(window.Height(), 250);
    EXPECT_EQ(window.Width(), 400);
    window.SetMousePointer(kit::Pointer::Hand);
    EXPECT_EQ(window.MousePointer(), kit::Pointer::Hand);
    EXPECT_EQ(window.Impl().root->cursor().shape(), Qt::PointingHandCursor);
    kit::testing::SetScreenSize(kit::Size{1000, 800});
    // Centre uses the fixed screen size: left (1000 − 400) / 2 = 300 and top (800 − 250) / 2 =
    // 275, with the height already set to 250.
    window.Centre();
    EXPECT_EQ(window.Left(), 300);
    EXPECT_EQ(window.Top(), 275);
    window.SetInTaskbar(false);
    EXPECT_FALSE(window.InTaskbar());
    window.SetTopMost(true);
    EXPECT_TRUE(window.TopMost());
    // Leaving the taskbar and going top-most keep the window shown.
    EXPECT_TRUE(window.Visible());
}

TEST_F(KitTest, MenuRunsTheChosenItemWithItsCurrentCaptions) {
    kit::Window window(SampleForm());
    kit::testing::Responder responder;
    kit::Menu& menu = window.GetMenu(G("列表歌曲操作"));
    int deleted = 0;
    int liked = 0;
    menu.OnItem(G("删除"), [&] { ++deleted; });
    menu.OnItem(G("我喜欢"), [&] { ++liked; });
    menu.SetItemCaption(G("删除"), G("删除 - 歌手 - 歌名"));
    EXPECT_EQ(menu.ItemCaption(G("删除")), G("删除 - 歌手 - 歌名"));

    // Answers are used one per Popup in order: known items run their handler and return their
    // name, while an empty answer and an unknown item both return "" and run nothing.
    responder.menuAnswers = {G("删除"), G("我喜欢"), "", G("不存在")};
    EXPECT_EQ(menu.Popup({5, 6}), G("删除"));
    EXPECT_EQ(menu.Popup({5, 6}), G("我喜欢"));
    EXPECT_EQ(menu.Popup({5, 6}), "");
    EXPECT_EQ(menu.Popup({5, 6}), "");
    // Each handler ran once, only for its own answer; the unknown name ran neither.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(liked, 1);
    ASSERT_EQ(responder.menus.size(), 4u);
    EXPECT_EQ(responder.menus[0].menu, G("列表歌曲操作"));
    EXPECT_EQ(responder.menus[0].screen, (kit::Point{5, 6}));
    // Each popup is recorded with the menu's name, position and current captions, so the first
    // caption is the one changed by SetItemCaption.
    EXPECT_EQ(responder.menus[0].captions.front(), G("删除 - 歌手 - 歌名"));
    // An unknown menu is an empty stand-in.
    EXPECT_FALSE(window.GetMenu(G("没有")).HasItem(G("退出")));
    EXPECT_TRUE(window.GetMenu(G("软件菜单")).HasItem(G("退出")));
    // "-" is not reported as an item of 软件菜单, though that menu does have 退出.
    EXPECT_FALSE(window.GetMenu(G("软件菜单")).HasItem("-"));
}

}  // namespace
