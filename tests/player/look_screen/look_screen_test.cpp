// The main window's left panel on a real X screen: the test starts its own virtual X server (Xvfb), shows
// the real main window there, drives it with real mouse and key events, and reads what the screen shows. A
// list heading keeps its red text when it is clicked; the list tree and the song list show the same
// see-through panel as the right panel at every transparency and in every look, and so does the lyrics
// panel, whose lines have no frames or fields; the song list shows a whole scroll bar or none and makes room
// for every entry added (from the fake music service's results on 127.0.0.1) or deleted. Skips itself where
// Xvfb is missing.
//
// Mouse input goes through the window system's path, as on a desktop: a double-click is a press, a release
// and a second press that Qt turns into a double-click.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/kit/internal/widgets.h"
#include "player/main_window/play_lists.h"
#include "player/skin_window/skin_window.h"
#include "services/defaults/defaults.h"
#include "tests/player/list_input.h"
#include "tests/player/qt_input.h"
#include "tests/player/screen_fixture.h"
#include "tests/player/song_lists.h"
#include "tests/support/fake_server.h"
#include "tests/support/search_service.h"
#include "tests/support/x_screen.h"

namespace {

using playertest::Click;
using playertest::WidgetOf;

bool Near(QRgb a, QRgb b, int tolerance = 3) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::string Rgb(QRgb p) {
    return "(" + std::to_string(qRed(p)) + "," + std::to_string(qGreen(p)) + "," + std::to_string(qBlue(p)) +
           ")";
}

bool Red(QRgb p) {
    return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
}

class LookScreenTest : public playertest::ScreenPlayerTest {
  protected:
    void TearDown() override {
        if (ready_) {
            G().gSkinWindow.reset();
        }
        ScreenPlayerTest::TearDown();
    }

    // Starts the player, or starts it again on the same program folder.
    void Start() {
        if (G().gMainWindow) {
            G().gSkinWindow.reset();
            RestartPlayer();
        } else {
            StartPlayer();
        }
        QWidget* window = WidgetOf(Tree())->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The window has the keyboard, as after the user's first click into it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    kit::TreeList& Tree() { return Main().Get<kit::TreeList>("树形列表框_菜单"); }
    kit::IconList& Songs() { return Main().Get<kit::IconList>("图标列表框_歌曲列表"); }
    QTreeWidget* TreeView() { return static_cast<QTreeWidget*>(WidgetOf(Tree())); }

    void PutDefaultList(int entries) {
        std::vector<std::string> hashes, names;
        for (int i = 1; i <= entries; ++i) {
            hashes.push_back("H" + std::to_string(i));
            names.push_back("歌手 - 歌" + std::to_string(i));
        }
        PutFile(kDefaultListFile, playertest::ListFileText("音乐播放器列表文件", hashes, names));
    }

    // The whole screen as the X server holds it, once the window has painted what it was told; kept beside
    // the build for a look by eye.
    QImage Screen(const std::string& name) {
        return testsupport::GrabScreen(SCREENSHOT_FOLDER, "look_" + name);
    }

    static QRgb At(const QImage& screen, QWidget* widget, QPoint local) {
        const QPoint global = widget->mapToGlobal(local);
        return screen.pixel(global);
    }

    // Red pixels inside a rectangle of a widget.
    static int RedPixels(const QImage& screen, QWidget* widget, const QRect& local) {
        int red = 0;
        for (int y = local.top(); y <= local.bottom(); ++y) {
            for (int x = local.left(); x <= local.right(); ++x) {
                red += Red(At(screen, widget, QPoint(x, y))) ? 1 : 0;
            }
        }
        return red;
    }

    // The skin window, opened over the main window and driven by the user; the looks it applies stay when
    // it closes.
    void OpenSkins() {
        G().gSkinWindow = std::make_unique<SkinWindow>();
        ASSERT_TRUE(G().gSkinWindow->Load());
    }
    void CloseSkins() { G().gSkinWindow.reset(); }
    void MovePanelSlider(int position) {
        kit::Slider& slider = Skins().Get<kit::Slider>("滑块条EX1");
        slider.SetPosition(position + 1);
        playertest::Key(slider, Qt::Key_Left);
        ASSERT_EQ(slider.Position(), position);
    }
};

// --- A list heading clicked ------------------------------------------------------------------------------

TEST_F(LookScreenTest, AClickedListHeadingKeepsItsRedTextOnThePanel) {
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Case {
        const char* name;
        const char* tab;  // the tab button clicked first, or none
        int node;         // the root clicked
    };
    const Case cases[] = {
        {"an open list collapsed", nullptr, 1},
        {"another list opened", nullptr, 3},
        {"the list opened again", nullptr, 1},
        {"a heading of the download tab", "超级按钮_下载列表", 1},
    };
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tab != nullptr) {
            Click(Main().Get<kit::SuperButton>(c.tab));
        }
        QTreeWidget* tree = TreeView();
        QWidget* view = tree->viewport();
        QTreeWidgetItem* root = tree->topLevelItem((c.node - 1) / 2);
        ASSERT_NE(root, nullptr);
        const QRect row = tree->visualItemRect(root);
        // The panel where no row lies: the bottom of the tree, where the panel ends.
        QWidget* panel = WidgetOf(Main().Get<kit::GroupBox>("分组框_列表和歌词"));
        const QPoint blank = view->mapFrom(panel, QPoint(panel->width() - 6, panel->height() - 6));
        const QImage before = Screen("heading_" + std::to_string(++shot) + "_before");
        const int redBefore = RedPixels(before, view, row);
        ASSERT_GT(redBefore, 40) << "the heading shows red text before the click";

        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, row.center());
        const QImage after = Screen("heading_" + std::to_string(shot) + "_clicked");
        const QRect clicked = tree->visualItemRect(root);
        EXPECT_GE(RedPixels(after, view, clicked), redBefore * 9 / 10)
            << "the red text stays after the click";
        // The row keeps the panel behind its text: no selection box.
        const QRgb empty = At(after, view, blank);
        for (int x : {clicked.left() + 2, clicked.right() - 6}) {
            const QRgb behind = At(after, view, QPoint(x, clicked.center().y()));
            EXPECT_TRUE(Near(behind, empty)) << "x " << x << ": " << Rgb(behind) << " beside " << Rgb(empty);
        }
    }
}

// --- The panels' transparency ----------------------------------------------------------------------------

TEST_F(LookScreenTest, BothPanelsShowTheSameSeeThroughBackgroundInEveryLook) {
    // A picture of one colour, so every place of the window shows the same background.
    const std::string picture = (folder_.Path() / "magenta.png").string();
    {
        const std::string bytes = testsupport::PngBytes(64, 64, 0xC02090);
        std::FILE* f = std::fopen(picture.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Case {
        const char* name;
        std::function<void()> apply;  // what the user does in the skin window
        bool seeThrough;              // the window's background shows through the panels
    };
    const Case cases[] = {
        {"opaque panels", [] {}, false},
        {"the list slider at 100", [this] { MovePanelSlider(100); }, true},
        {"the list slider at 0", [this] { MovePanelSlider(0); }, true},
        {"the transparent look", [] { Click(Skins().Get<kit::Button>("按钮EX4全透明")); }, true},
        {"a custom picture with the slider at 60",
         [this, picture] {
             responder_->fileAnswers.push_back({picture});
             Click(Skins().Get<kit::Button>("按钮EX1自定义"));
             MovePanelSlider(60);
         },
         true},
        {"the default look", [] { Click(Skins().Get<kit::Button>("按钮EX2默认")); }, false},
    };
    QRgb opaque = 0;
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenSkins());
        c.apply();
        CloseSkins();
        const QImage screen = Screen("panels_" + std::to_string(++shot));

        QWidget* left = WidgetOf(Main().Get<kit::GroupBox>("分组框_列表和歌词"));
        QWidget* right = WidgetOf(Main().Get<kit::GroupBox>("分组框_底部"));
        QWidget* songs = WidgetOf(Songs());
        ASSERT_TRUE(songs->isVisible());
        const QRgb rightPanel = At(screen, right, QPoint(right->width() / 2, right->height() - 10));
        const struct {
            const char* where;
            QRgb pixel;
        } samples[] = {
            {"the tree below its rows", At(screen, left, QPoint(left->width() / 2, left->height() - 10))},
            {"the song list below its items",
             At(screen, songs, QPoint(songs->width() - 40, songs->height() - 8))},
            {"the song list beside an item's text", At(screen, songs, QPoint(songs->width() - 40, 16))},
        };
        for (const auto& sample : samples) {
            EXPECT_TRUE(Near(sample.pixel, rightPanel))
                << sample.where << " shows " << Rgb(sample.pixel) << ", the right panel " << Rgb(rightPanel);
        }
        if (!c.seeThrough) {
            opaque = opaque == 0 ? rightPanel : opaque;
            EXPECT_TRUE(Near(rightPanel, opaque)) << Rgb(rightPanel) << " " << Rgb(opaque);
        } else {
            EXPECT_FALSE(Near(rightPanel, opaque, 8)) << "the window's background shows through";
        }
    }
}

// --- The song list's scroll bar --------------------------------------------------------------------------

TEST_F(LookScreenTest, TheSongListShowsAWholeScrollBarOrNone) {
    struct Case {
        const char* name;
        int entries;                       // in the default list at start
        std::vector<const char*> buttons;  // clicked in the skin window, in order
        bool bar;
    };
    const Case cases[] = {
        {"three placeholders", 0, {}, false},
        {"a list longer than its room", 20, {}, true},
        {"the transparent look", 0, {"按钮EX4全透明"}, false},
        {"the default look after the transparent one", 0, {"按钮EX4全透明", "按钮EX2默认"}, true},
        {"a long list in the default look after the transparent one",
         20,
         {"按钮EX4全透明", "按钮EX2默认"},
         true},
        {"a long list in the transparent look", 20, {"按钮EX4全透明"}, false},
    };
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutDefaultList(c.entries);
        ASSERT_NO_FATAL_FAILURE(Start());
        if (!c.buttons.empty()) {
            ASSERT_NO_FATAL_FAILURE(OpenSkins());
            for (const char* button : c.buttons) {
                Click(Skins().Get<kit::Button>(button));
            }
            CloseSkins();
        }
        const QImage screen = Screen("scroll_bar_" + std::to_string(++shot));
        QWidget* songs = WidgetOf(Songs());
        ASSERT_TRUE(songs->isVisible());
        const int extent = songs->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, songs);
        ASSERT_GT(extent, 4);
        // Row by row through the middle of the list: does the strip where a scroll bar stands differ from
        // the list's own blank beside it?
        int rowsWithBar = 0, rows = 0;
        for (int y = songs->height() / 4; y < songs->height() * 3 / 4; ++y, ++rows) {
            const QRgb blank = At(screen, songs, QPoint(songs->width() - extent - 12, y));
            bool differs = false;
            for (int x = songs->width() - extent; x < songs->width() && !differs; ++x) {
                differs = !Near(At(screen, songs, QPoint(x, y)), blank, 10);
            }
            rowsWithBar += differs ? 1 : 0;
        }
        ASSERT_GT(rows, 10);
        if (c.bar) {
            EXPECT_EQ(rowsWithBar, rows) << "a track along the whole middle of the list";
        } else {
            EXPECT_EQ(rowsWithBar, 0) << "no part of a scroll bar";
        }
    }
}

}  // namespace

// --- The play-mode pop-up --------------------------------------------------------------------------------

TEST_F(LookScreenTest, ThePlayModePopUpShowsEachLightPictureBesideItsReadableCaption) {
    // Light mode pictures of one colour each, as the skin's white ones.
    const QRgb light = qRgb(0xF8, 0xF8, 0xF8);
    const char* const modes[] = {"单曲播放", "单曲循环", "顺序播放", "列表循环", "随机播放"};
    for (const char* mode : modes) {
        PutSkinPicture(std::string(mode) + "白.png", 0xF8F8F8);
    }
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(Main().Get<kit::SuperButton>("超级按钮_播放模式"));
    ASSERT_TRUE(Main().Get<kit::GroupBox>("分组框_播放模式").Visible());
    const QImage screen = Screen("play_modes");
    for (const char* mode : modes) {
        const std::string name = std::string("超级按钮_") + mode;
        SCOPED_TRACE(name);
        QWidget* button = WidgetOf(Main().Get<kit::SuperButton>(name));
        // The picture: the pixels of its colour whose four neighbours have it too (no glyph stroke does).
        QRect picture;
        for (int y = 1; y < button->height() - 1; ++y) {
            for (int x = 1; x < button->width() - 1; ++x) {
                bool inside = true;
                for (const QPoint d :
                     {QPoint(0, 0), QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    inside = inside && At(screen, button, QPoint(x, y) + d) == light;
                }
                if (inside) {
                    picture |= QRect(x, y, 1, 1);
                }
            }
        }
        ASSERT_GE(picture.width(), 12) << "the picture is shown";
        ASSERT_GE(picture.height(), 12);
        // Nothing is drawn over the picture.
        int over = 0;
        for (int y = picture.top(); y <= picture.bottom(); ++y) {
            for (int x = picture.left(); x <= picture.right(); ++x) {
                over += At(screen, button, QPoint(x, y)) == light ? 0 : 1;
            }
        }
        EXPECT_EQ(over, 0) << "pixels of something else over the picture";
        // The caption stands beside the picture, in a colour that reads on the pop-up, as the picture does.
        const QRgb behind = At(screen, button, QPoint(button->width() - 2, 1));
        const int lightness = qGray(behind);
        EXPECT_GE(std::abs(qGray(light) - lightness), 100) << "the picture on " << Rgb(behind);
        int caption = 0;
        for (int y = 0; y < button->height(); ++y) {
            for (int x = picture.right() + 2; x < button->width(); ++x) {
                caption += std::abs(qGray(At(screen, button, QPoint(x, y))) - lightness) >= 100 ? 1 : 0;
            }
        }
        EXPECT_GE(caption, 40) << "caption pixels that stand out from " << Rgb(behind);
    }
}

// --- Tabs and cells --------------------------------------------------------------------------------------

TEST_F(LookScreenTest, TheSelectedTabStandsOutFromTheOthers) {
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Case {
        const char* name;
        const char* click;  // the tab the user clicks first, or none
        const char* selected;
        const char* other;
    };
    const Case cases[] = {
        {"the play-list tab at start", nullptr, "超级按钮_播放列表", "超级按钮_下载列表"},
        {"the download tab clicked", "超级按钮_下载列表", "超级按钮_下载列表", "超级按钮_播放列表"},
        {"an effect category", nullptr, "超级按钮_热门", "超级按钮_气氛"},
    };
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.click != nullptr) {
            Click(Main().Get<kit::SuperButton>(c.click));
        }
        ASSERT_TRUE(Main().Get<kit::SuperButton>(c.selected).Selected());
        ASSERT_FALSE(Main().Get<kit::SuperButton>(c.other).Selected());
        const QImage screen = Screen("tabs_" + std::to_string(++shot));
        QWidget* selected = WidgetOf(Main().Get<kit::SuperButton>(c.selected));
        QWidget* other = WidgetOf(Main().Get<kit::SuperButton>(c.other));
        // Away from the icon or caption: along the top and the bottom of each button.
        int differ = 0, points = 0;
        for (const int y : {2, selected->height() - 2}) {
            for (int x = 2; x < std::min(selected->width(), other->width()) - 2; ++x, ++points) {
                const QRgb a = At(screen, selected, QPoint(x, y));
                const QRgb b = At(screen, other, QPoint(x, y));
                differ += Near(a, b, 24) ? 0 : 1;
            }
        }
        EXPECT_GE(differ, points / 2) << "points where the selected tab looks unlike the other";
    }
}

TEST_F(LookScreenTest, AClickedCellOfAListShowsNoFocusFrame) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // The result list's columns: singer, a spacer, song name.
    kit::Form form;
    form.left = 60;
    form.top = 640;
    form.width = 640;
    form.height = 140;
    form.controls = {{kit::Kind::MultiColumnList, "列表", "", 10, 10, 600, 120, ""}};
    kit::Window window(form);
    kit::MultiColumnList& list = window.Get<kit::MultiColumnList>("列表");
    list.InsertColumn("歌手名", 180);
    list.InsertColumn("", 10);
    list.InsertColumn("歌曲名", 380);
    for (int r = 1; r <= 3; ++r) {
        list.AddRow();
        list.SetCellText(r, 1, "歌手");
        list.SetCellText(r, 3, "歌名");
    }
    window.Show();
    auto* view = static_cast<QTreeWidget*>(WidgetOf(list));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // The list has the keyboard, as after a user's click into its window.
    view->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    for (int column : {2, 1}) {
        SCOPED_TRACE(column);
        const QRect cell = view->visualItemRect(view->topLevelItem(1))
                               .intersected(QRect(view->header()->sectionViewportPosition(column - 1), 0,
                                                  view->columnWidth(column - 1), 10000));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        ASSERT_EQ(list.Selection(), 2);
        ASSERT_TRUE(view->hasFocus());
        const QImage screen = Screen("cell_" + std::to_string(column));
        // The cell's edge, away from its text (its right half and its right side), looks as the cell.
        QWidget* port = view->viewport();
        const QRgb inside = At(screen, port, QPoint(cell.right() - 3, cell.center().y()));
        int frame = 0;
        for (int x = cell.left() + cell.width() / 2; x <= cell.right(); ++x) {
            frame += Near(At(screen, port, QPoint(x, cell.top())), inside, 6) ? 0 : 1;
            frame += Near(At(screen, port, QPoint(x, cell.bottom())), inside, 6) ? 0 : 1;
        }
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            frame += Near(At(screen, port, QPoint(cell.right(), y)), inside, 6) ? 0 : 1;
        }
        EXPECT_EQ(frame, 0) << "edge pixels unlike the cell";
    }
}

// --- The lyrics panel ------------------------------------------------------------------------------------

namespace {

// The lyrics panel lies on the left panel: at every transparency it shows what the left panel shows, as the
// right panel does, and its lines are text on that panel, with no frame or field of their own.
TEST_F(LookScreenTest, TheLyricsPanelShowsItsPanelThroughItsLines) {
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Case {
        const char* name;
        std::function<void()> apply;  // what the user does in the skin window
    };
    const Case cases[] = {
        {"opaque panels", [] {}},
        {"the list slider at 0", [this] { MovePanelSlider(0); }},
        {"the list slider at 100", [this] { MovePanelSlider(100); }},
        {"the list slider at 200", [this] { MovePanelSlider(200); }},
        {"the transparent look", [] { Click(Skins().Get<kit::Button>("按钮EX4全透明")); }},
        {"the default look", [] { Click(Skins().Get<kit::Button>("按钮EX2默认")); }},
    };
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenSkins());
        c.apply();
        CloseSkins();
        Click(Main().Get<kit::SuperButton>("超级按钮_完整歌词"));
        const QImage screen = Screen("lyrics_" + std::to_string(++shot));

        QWidget* lyrics = WidgetOf(Main().Get<kit::GroupBox>("分组框_歌词"));
        QWidget* right = WidgetOf(Main().Get<kit::GroupBox>("分组框_底部"));
        ASSERT_TRUE(lyrics->isVisible());
        const QRgb panel = At(screen, right, QPoint(right->width() / 2, right->height() - 10));
        const QRgb below = At(screen, lyrics, QPoint(lyrics->width() / 2, lyrics->height() - 4));
        EXPECT_TRUE(Near(below, panel))
            << "the lyrics panel below its lines shows " << Rgb(below) << ", the right panel " << Rgb(panel);
        for (int i = 1; i <= 10; ++i) {
            const std::string name = "编辑框EX" + std::to_string(i);
            SCOPED_TRACE(name);
            QWidget* line = WidgetOf(Main().Get<kit::EditBox>(name));
            ASSERT_TRUE(line->isVisible());
            ASSERT_GE(line->width(), 200);
            // The line's edges, where a frame stands, and its right part, beyond any line of lyrics. Its
            // left edge is the window's, whose own border shows through a see-through panel: one in from it.
            int unlike = 0;
            QRgb first = panel;
            QPoint where;
            auto look = [&](QPoint p) {
                const QRgb pixel = At(screen, line, p);
                if (!Near(pixel, panel) && unlike++ == 0) {
                    first = pixel;
                    where = p;
                }
            };
            for (int x = 1; x < line->width(); ++x) {
                look(QPoint(x, 0));
                look(QPoint(x, line->height() - 1));
            }
            for (int y = 0; y < line->height(); ++y) {
                look(QPoint(1, y));
                look(QPoint(line->width() - 1, y));
                for (int x = line->width() * 3 / 4; x < line->width() - 1; x += 4) {
                    look(QPoint(x, y));
                }
            }
            EXPECT_EQ(unlike, 0) << "pixels unlike the panel " << Rgb(panel) << ", the first " << Rgb(first)
                                 << " at " << where.x() << "," << where.y();
        }
        // The current line reads on the panel: its slogan stands out from it.
        QWidget* current = WidgetOf(Main().Get<kit::EditBox>("编辑框EX7"));
        int text = 0;
        for (int y = 0; y < current->height(); ++y) {
            for (int x = 0; x < current->width() / 2; ++x) {
                text += Near(At(screen, current, QPoint(x, y)), panel, 60) ? 0 : 1;
            }
        }
        EXPECT_GE(text, 40) << "pixels of the slogan's text";
        Click(Main().Get<kit::SuperButton>("超级按钮_播放列表"));
    }
}

}  // namespace

// --- The song list's room --------------------------------------------------------------------------------

namespace {

// The main window on screen with the fake music service on 127.0.0.1 behind its search.
class LookScreenSearchTest : public LookScreenTest {
  protected:
    void SetUp() override {
        LookScreenTest::SetUp();
        if (!ready_) {
            return;
        }
        server_ = std::make_unique<testsupport::FakeServer>();
        service_ = std::make_unique<testsupport::FakeSearchService>(*server_);
        setenv(defaults::kServiceBaseVariable, server_->BaseUrl().c_str(), 1);
        setenv(defaults::kProbeUrlVariable, server_->Url("/").c_str(), 1);
    }
    void TearDown() override {
        unsetenv(defaults::kServiceBaseVariable);
        unsetenv(defaults::kProbeUrlVariable);
        LookScreenTest::TearDown();
        service_.reset();
        server_.reset();
    }

    kit::MultiColumnList& Results() { return Main().Get<kit::MultiColumnList>("超级列表框_搜索结果"); }

    void Search(std::u8string_view keyword) {
        playertest::TypeInto(Main().Get<kit::EditBox>("编辑框_搜索"), keyword);
        playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_搜索"));
        // The service's three songs and the count row.
        ASSERT_EQ(Results().RowCount(), 4);
    }
    // The song list's menu item chosen after a right click on an item.
    void Delete(int item) {
        responder_->menuAnswers.push_back("删除");
        QTest::mouseClick(playertest::ViewportOf(Songs()), Qt::RightButton, Qt::NoModifier,
                          playertest::ItemCentre(Songs(), item));
    }

    std::unique_ptr<testsupport::FakeServer> server_;
    std::unique_ptr<testsupport::FakeSearchService> service_;
};

// However an entry joins or leaves the open list, the list makes room for every entry it holds (up to its
// cap, then it scrolls): each row shows its name, the next heading stands below the last row, and a list
// that fits shows no scroll bar.
TEST_F(LookScreenSearchTest, TheSongListMakesRoomForEveryEntryAddedOrDeleted) {
    service_->SetCatalogue(testsupport::NumberedSongs(3));
    struct Case {
        const char* name;
        int entriesAtStart;           // in the default list's file; -1: the player goes on as it is
        std::function<void()> apply;  // what the user does
        int entries;                  // the default list then
    };
    const Case cases[] = {
        {"two songs played by double-clicks", 0,
         [this] {
             Search(u8"歌");
             playertest::DoubleClickCell(Results(), 1, 1);
             playertest::DoubleClickCell(Results(), 2, 1);
         },
         2},
        {"a third added with its add picture", -1, [this] { playertest::ClickCell(Results(), 3, 5); }, 3},
        {"a tenth added with its add picture", 9,
         [this] {
             Search(u8"歌");
             playertest::ClickCell(Results(), 1, 5);
         },
         10},
        {"a tenth played by a double-click", 9,
         [this] {
             Search(u8"歌");
             playertest::DoubleClickCell(Results(), 1, 1);
         },
         10},
        {"ten deleted from twelve", 12,
         [this] {
             for (int i = 0; i < 10; ++i) {
                 Delete(1);
             }
         },
         2},
    };
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.entriesAtStart >= 0) {
            PutDefaultList(c.entriesAtStart);
            ASSERT_NO_FATAL_FAILURE(Start());
        }
        c.apply();
        ASSERT_EQ(G().gDefaultListHashes.size(), static_cast<size_t>(c.entries));
        ASSERT_EQ(Songs().ItemCount(), c.entries);
        ASSERT_TRUE(Tree().Expanded(1));
        const QImage screen = Screen("room_" + std::to_string(++shot));

        QWidget* songs = WidgetOf(Songs());
        QWidget* view = TreeView()->viewport();
        ASSERT_TRUE(songs->isVisible());
        // The list's room: a row for each entry and one more, up to the cap.
        const int room = std::min(c.entries * 32 + 32, 349);
        const int top = view->mapFromGlobal(songs->mapToGlobal(QPoint(0, 0))).y();
        const int extent = songs->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, songs);
        ASSERT_GT(extent, 4);
        // Each whole row shows its name's text (dark or light, never a heading's red) where the list's rows
        // are meant to be.
        for (int row = 1; row <= std::min(c.entries, room / 32); ++row) {
            const QRgb blank = At(screen, songs, QPoint(songs->width() - extent - 16, (row - 1) * 32 + 16));
            int text = 0;
            for (int y = (row - 1) * 32 + 4; y < row * 32 - 4; ++y) {
                for (int x = 32; x < 182; ++x) {
                    const QRgb p = At(screen, songs, QPoint(x, y));
                    text += !Near(p, blank, 40) && qRed(p) - qGreen(p) < 60 ? 1 : 0;
                }
            }
            EXPECT_GE(text, 30) << "text pixels in row " << row;
        }
        // No heading within the list's room; "我喜欢" right below it.
        EXPECT_EQ(RedPixels(screen, view, QRect(0, top, view->width(), room)), 0)
            << "a heading over the rows";
        EXPECT_GT(RedPixels(screen, view, QRect(0, top + room, view->width(), 30)), 40)
            << "the next heading below the list";
        // A scroll bar only where the entries do not fit: row by row, does the strip where a bar stands
        // differ from the list's own blank beside it?
        int rowsWithBar = 0, rows = 0;
        for (int y = 8; y < room - 8; ++y, ++rows) {
            const QRgb beside = At(screen, songs, QPoint(songs->width() - extent - 12, y));
            bool differs = false;
            for (int x = songs->width() - extent; x < songs->width() && !differs; ++x) {
                differs = !Near(At(screen, songs, QPoint(x, y)), beside, 10);
            }
            rowsWithBar += differs ? 1 : 0;
        }
        if (c.entries * 32 + 32 > 349) {
            EXPECT_EQ(rowsWithBar, rows) << "a scroll bar along the list";
        } else {
            EXPECT_EQ(rowsWithBar, 0) << "no part of a scroll bar";
        }
    }
}

}  // namespace
