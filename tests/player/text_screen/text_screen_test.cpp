// Texts of the player on a real X screen, as a user reads them: a long song name uses its whole row and ends
// with "…"; a pad's long caption keeps its start and ends with "…"; the lines of a two-line text stand apart;
// a caption beside a field shares the field's line. The test starts its own virtual X server (Xvfb), shows
// the real windows there and reads the screen's pixels. Skips itself where Xvfb is missing.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "platform/kit/internal/widgets.h"
#include "platform/kit/message_box.h"
#include "player/main_window/play_lists.h"
#include "player/settings_window/settings_window.h"
#include "tests/player/qt_input.h"
#include "tests/player/screen_fixture.h"
#include "tests/player/song_lists.h"
#include "tests/support/window_wait.h"
#include "tests/support/x_screen.h"

namespace {

using playertest::Click;
using playertest::WidgetOf;
using testsupport::EndsWithDots;
using testsupport::InkColumns;
using testsupport::InkRows;
using testsupport::Runs;

const char* const kLongName = "五月天与一支非常非常长名字的乐队 - 一首名字长得一行放不下的歌";

QImage Screen(const std::string& name) {
    return testsupport::GrabScreen(SCREENSHOT_FOLDER, "text_" + name);
}

// A widget's rectangle (its own coordinates) on the screen.
QRect OnScreen(QWidget* widget, const QRect& local) {
    return QRect(widget->mapToGlobal(local.topLeft()), local.size());
}

// The blank rows between the runs of ink rows of an area (the gaps between its lines of text).
std::vector<int> GapsBetweenLines(const QImage& screen, const QRect& area) {
    const auto runs = Runs(InkRows(screen, area));
    std::vector<int> gaps;
    for (std::size_t i = 1; i < runs.size(); ++i) {
        gaps.push_back(runs[i].first - runs[i - 1].second - 1);
    }
    return gaps;
}

class TextScreenTest : public playertest::ScreenPlayerTest {
  protected:
    void TearDown() override {
        if (ready_) {
            G().gSettingsWindow.reset();
        }
        ScreenPlayerTest::TearDown();
    }

    void Start() {
        StartPlayer();
        QWidget* window = WidgetOf(Main().Get<kit::TreeList>("树形列表框_菜单"))->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    void OpenSettings(const char* tab) {
        G().gSettingsWindow = std::make_unique<SettingsWindow>();
        ASSERT_TRUE(G().gSettingsWindow->Load());
        QWidget* window = WidgetOf(Settings().Get<kit::Button>(tab))->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        Click(Settings().Get<kit::Button>(tab));
    }
};

// --- Names in the song list ------------------------------------------------------------------------------

TEST_F(TextScreenTest, ALongSongNameUsesItsRowAndEndsWithDots) {
    const struct {
        const char* name;
        int entries;
    } cases[] = {
        {"a short list", 2},
        {"a list capped with a scroll bar", 20},
    };
    int shot = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> hashes, names;
        for (int i = 1; i <= c.entries; ++i) {
            hashes.push_back("H" + std::to_string(i));
            names.push_back(i == 1 ? kLongName : "歌手 - 歌" + std::to_string(i));
        }
        PutFile(kDefaultListFile, playertest::ListFileText("音乐播放器列表文件", hashes, names));
        if (G().gMainWindow) {
            ReleaseGlobals();
            process::ReleaseInstanceLock();
            InitGlobals();
        }
        ASSERT_NO_FATAL_FAILURE(Start());
        auto* songs =
            static_cast<QAbstractScrollArea*>(WidgetOf(Main().Get<kit::IconList>("图标列表框_歌曲列表")));
        ASSERT_TRUE(songs->isVisible());
        QWidget* view = songs->viewport();
        const QImage screen = Screen("song_names_" + std::to_string(++shot));

        // The name's part of a row: from the name's left edge to the end of what the list shows.
        const int textLeft = 32;
        const QRect longRow = OnScreen(view, QRect(textLeft, 0, view->width() - textLeft, 32));
        const std::vector<int> ink = InkColumns(screen, longRow);
        ASSERT_FALSE(ink.empty()) << "the name is shown";
        EXPECT_GE(ink.back(), longRow.width() - 24) << "the name reaches the end of the row";
        EXPECT_TRUE(EndsWithDots(screen, longRow)) << "the name ends with dots, not half a character";

        const QRect shortRow = OnScreen(view, QRect(textLeft, 32, view->width() - textLeft, 32));
        ASSERT_FALSE(InkColumns(screen, shortRow).empty());
        EXPECT_FALSE(EndsWithDots(screen, shortRow)) << "a name that fits is shown whole";
    }
}

// --- Captions of the pads --------------------------------------------------------------------------------

TEST_F(TextScreenTest, ALongPadCaptionKeepsItsStartAndEndsWithDots) {
    // Light pads, so the ink is the caption's.
    PutSkinPicture("音效按钮.png", 0xE8E8E8);
    const std::string clip = Bytes(ShippedClip("热门音效", "叮.mp3"));
    PutFile("\\Sound\\热门音效\\开场欢迎大家来到直播间今晚抽奖送礼物.mp3", clip);
    PutFile("\\Sound\\热门音效\\开场.mp3", clip);
    ASSERT_NO_FATAL_FAILURE(Start());
    kit::IconList& grid = Main().Get<kit::IconList>("图标列表框_音效容器");
    auto* area = static_cast<QAbstractScrollArea*>(WidgetOf(grid));
    ASSERT_TRUE(area->isVisible());
    ASSERT_EQ(grid.ItemCount(), 2);
    const QImage screen = Screen("pads");

    // Each pad's place on the screen, by its caption.
    const int columns = std::max(1, area->viewport()->width() / (100 + 15));
    QRect longPad, shortPad;
    for (int i = 1; i <= 2; ++i) {
        const QRect pad =
            OnScreen(area->viewport(), QRect(((i - 1) % columns) * 115, ((i - 1) / columns) * 35, 100, 25));
        (grid.ElementText(i, 2) == "开场" ? shortPad : longPad) = pad;
    }
    ASSERT_FALSE(longPad.isNull());
    ASSERT_FALSE(shortPad.isNull());

    const std::vector<int> ink = InkColumns(screen, longPad);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.front(), 2) << "the first character stands whole inside the pad";
    EXPECT_LE(ink.back(), longPad.width() - 3) << "nothing runs off the pad's right edge";
    EXPECT_TRUE(EndsWithDots(screen, longPad)) << "the caption ends with dots";

    // The caption starts with the clip name's first character: the same pixels as the short pad's "开".
    const std::vector<int> shortInk = InkColumns(screen, shortPad);
    ASSERT_FALSE(shortInk.empty());
    const QRect first(longPad.left() + ink.front(), longPad.top(), 12, longPad.height());
    const QRect expected(shortPad.left() + shortInk.front(), shortPad.top(), 12, shortPad.height());
    int differ = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            differ += testsupport::Ink(screen.pixel(first.topLeft() + QPoint(x, y))) !=
                              testsupport::Ink(screen.pixel(expected.topLeft() + QPoint(x, y)))
                          ? 1
                          : 0;
        }
    }
    EXPECT_EQ(differ, 0) << "pixels of the first character unlike \"开\"";
}

// --- Lines of two-line texts -----------------------------------------------------------------------------

TEST_F(TextScreenTest, TheUpdateTabsTwoLinesStandApart) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenSettings("按钮_软件更新"));
    kit::Label& advice = Settings().Get<kit::Label>("标签EX3");
    ASSERT_EQ(advice.Caption(), "Sonaro\r\n当前已是最新版！");
    QWidget* label = WidgetOf(advice);
    const QImage screen = Screen("update_tab");
    const std::vector<int> gaps = GapsBetweenLines(screen, OnScreen(label, label->rect()));
    ASSERT_EQ(gaps.size(), 1u) << "two lines";
    EXPECT_GE(gaps[0], 3) << "blank rows between the program's name and the line under it";
}

TEST_F(TextScreenTest, TheUpdateOffersTwoLinesStandApart) {
    // The box itself, as the user sees it (no test responder).
    responder_.reset();
    kit::testing::ResetAll();
    kit::EnsureApplication();
    std::vector<int> gaps;
    bool seen = false;
    int answer = -1;
    testsupport::WhileWindowShows<QDialog>(
        [&] {
            answer = kit::MessageBox("", "发现服务器上有新的版本，为了你的使用体验，建议你立即更新",
                                     {"立即更新", "取消"}, 0);
        },
        [&](QDialog& box) {
            ASSERT_TRUE(
                QTest::qWaitForWindowExposed(&box, static_cast<int>(testsupport::kWindowDeadline.count())));
            QLabel* text = box.findChild<QLabel*>();
            ASSERT_NE(text, nullptr);
            const QImage screen = Screen("update_offer");
            gaps = GapsBetweenLines(screen, OnScreen(text, text->rect()));
            seen = true;
            for (QPushButton* button : box.findChildren<QPushButton*>()) {
                if (button->text() == QString::fromUtf8(u8"取消")) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            }
            FAIL() << "no cancel button";
        });
    EXPECT_EQ(answer, 2);
    ASSERT_TRUE(seen) << "the box showed its text";
    ASSERT_EQ(gaps.size(), 1u) << "two lines";
    EXPECT_GE(gaps[0], 3) << "blank rows between the lines";
}

// --- Captions beside fields ------------------------------------------------------------------------------

TEST_F(TextScreenTest, ACaptionStandsOnTheLineOfTheFieldBesideIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const struct {
        const char* tab;
        const char* label;
        const char* field;
        bool edit;  // an edit box, given the caption's own text
    } cases[] = {
        {"按钮_目录设置", "标签EX1", "编辑框_下载目录", true},
        {"按钮_目录设置", "标签EX2", "编辑框_缓存目录", true},
        {"按钮_目录设置", "标签EX7", "编辑框_缓存大小", true},
        {"按钮_音频设置", "标签EX6", "组合框_播放通道", false},
    };
    int shot = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NO_FATAL_FAILURE(OpenSettings(c.tab));
        if (c.edit) {
            Settings().Get<kit::EditBox>(c.field).SetCaption(Settings().Get<kit::Label>(c.label).Caption());
        }
        QWidget* label = WidgetOf(Settings().Get<kit::Label>(c.label));
        kit::Control* fieldControl = Settings().Window().Find(c.field);
        ASSERT_NE(fieldControl, nullptr);
        QWidget* field = WidgetOf(*fieldControl);
        ASSERT_TRUE(label->isVisible());
        ASSERT_TRUE(field->isVisible());
        const QImage screen = Screen("field_captions_" + std::to_string(++shot));
        const std::vector<int> caption = InkRows(screen, OnScreen(label, label->rect()));
        ASSERT_FALSE(caption.empty());
        const int captionTop = label->mapToGlobal(QPoint(0, 0)).y() + caption.front();
        const int captionBottom = label->mapToGlobal(QPoint(0, 0)).y() + caption.back();
        // The field's middle, and for an edit box the same characters in it (inside its frame).
        const int middle = field->mapToGlobal(QPoint(0, field->height() / 2)).y();
        EXPECT_LE(std::abs((captionTop + captionBottom) / 2 - middle), 2)
            << "caption rows " << captionTop << ".." << captionBottom << ", field middle " << middle;
        if (c.edit) {
            const std::vector<int> text =
                InkRows(screen, OnScreen(field, QRect(4, 4, 64, field->height() - 8)));
            ASSERT_FALSE(text.empty());
            const int top = field->mapToGlobal(QPoint(0, 4)).y() + text.front();
            const int bottom = field->mapToGlobal(QPoint(0, 4)).y() + text.back();
            EXPECT_LE(std::abs(captionTop - top), 1) << "tops " << captionTop << " and " << top;
            EXPECT_LE(std::abs(captionBottom - bottom), 1)
                << "bottoms " << captionBottom << " and " << bottom;
        }
        G().gSettingsWindow.reset();
    }
}

}  // namespace
