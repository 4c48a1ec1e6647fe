/*
 * Tests the splash window that the start-up shows: its form's layout, how ShowRandomSplashPicture
 * picks one entry of the splash picture folder for the picture box, loading and dragging, what
 * destroying it gives back, and how progress text reaches its label. The fixture builds a fresh
 * SplashWindow after the player fixture's set-up, so each test starts from an unloaded form with
 * an empty picture box. Tests write small PNG files into the splash folder first, then call
 * ShowRandomSplashPicture or Load and compare the picture box's path with the paths PutFile
 * returned.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <QLabel>
#include <QTest>
#include <QWindow>
#include <set>

#include "platform/kit/internal/control_impl.h"
#include "player/main_window/startup.h"
#include "player/splash_window/splash_window.h"
#include "tests/player/player_fixture.h"

namespace {

class SplashTest : public playertest::PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // Only constructed here; tests that need the window shown call Load themselves.
        G().gSplashWindow = std::make_unique<SplashWindow>();
    }
    kit::PictureBox& Picture() { return G().gSplashWindow->Get<kit::PictureBox>("图片框EX1"); }
    // Writes a one-colour 6×3 PNG under the splash folder and returns the path PutFile gives back,
    // which is the value Picture() is compared with.
    std::string PutSplash(const std::string& name, std::uint32_t rgb) {
        return PutFile(std::string(kSplashPictureFolder) + name, testsupport::PngBytes(6, 3, rgb));
    }
};

TEST_F(SplashTest, FormPlacesItsControls) {
    kit::Window& window = G().gSplashWindow->Window();
    EXPECT_EQ(window.Width(), 538);
    EXPECT_EQ(window.Height(), 418);
    EXPECT_EQ(window.Left(), 50);
    EXPECT_EQ(window.Top(), 50);
    // A non-empty container names the group box a control sits in; an empty one means it sits on
    // the window itself.
    const struct {
        const char* name;
        kit::Kind kind;
        const char* container;
        int left, top, width, height;
    } controls[] = {
        {"图片框EX1", kit::Kind::PictureBox, "", 9, 8, 520, 232},
        {"分组框EX1", kit::Kind::GroupBox, "", 9, 248, 520, 160},
        {"标签EX1", kit::Kind::Label, "分组框EX1", 31, 8, 485, 144},
        {"透明标签1", kit::Kind::TransparentLabel, "", 6, 8, 528, 408},
        {"窗口EX1", kit::Kind::SkinControl, "", 0, 0, 48, 48},
    };
    // Checking the count first makes an extra or missing control fail, not only a misplaced one.
    ASSERT_EQ(window.Controls().size(), std::size(controls));
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        kit::Control* control = window.Find(c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetKind(), c.kind);
        EXPECT_EQ(control->Container(), c.container);
        EXPECT_EQ((std::vector<int>{control->Left(), control->Top(), control->Width(), control->Height()}),
                  (std::vector<int>{c.left, c.top, c.width, c.height}));
    }
    EXPECT_EQ(window.Find("标签EX1")->Caption(), "正在启动");
}

TEST_F(SplashTest, OneFileIsAlwaysTheOneShown) {
    const std::string only = PutSplash("广告1.png", 0x123456);
    for (int i = 0; i < 5; ++i) {
        // Clearing the box before each draw shows that every call sets the picture anew instead of
        // keeping the last one.
        Picture().SetPicture("");
        ShowRandomSplashPicture();
        EXPECT_EQ(Picture().Picture(), only);
        EXPECT_TRUE(Picture().HasPicture());
    }
}

TEST_F(SplashTest, AnyFileIsACandidateButNeverASubFolder) {
    const std::string noExtension = PutSplash("图片", 0x654321);
    // A folder named like a picture, holding a real picture, must never be drawn; the
    // extension-less file is then the only plain file, so all five draws return it.
    std::filesystem::create_directories(
        files::ToNativePath(std::string(kSplashPictureFolder) + "子目录.png"));
    PutFile(std::string(kSplashPictureFolder) + "子目录.png\\里面.png",
            testsupport::PngBytes(2, 2, 0x111111));
    for (int i = 0; i < 5; ++i) {
        ShowRandomSplashPicture();
        EXPECT_EQ(Picture().Picture(), noExtension);
    }
}

TEST_F(SplashTest, EntriesThatAreNoPictureFilesShowNothingAndNeverHang) {
    const std::filesystem::path folder = files::ToNativePath(kSplashPictureFolder);
    std::filesystem::create_directories(folder);
    // A FIFO, a link to /dev/zero and a sparse file of 3 << 30 = 3,221,225,472 bytes would each
    // block or never end if read whole as a picture.
    ASSERT_EQ(mkfifo((folder / "fifo.png").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder / "zero.png");
    { std::ofstream((folder / "huge.png").string(), std::ios::binary).put('x'); }
    ASSERT_EQ(truncate((folder / "huge.png").c_str(), std::int64_t{3} << 30), 0);
    // The listing counts all three entries, so they really are candidates of the draw.
    ASSERT_EQ(files::ListFiles(std::string(kSplashPictureFolder) + "*.*").size(), 3u);
    // Twelve draws make it likely that each of the three entries is drawn at least once.
    for (int i = 0; i < 12; ++i) {
        ShowRandomSplashPicture();
        EXPECT_FALSE(Picture().HasPicture());
    }
}

TEST_F(SplashTest, TheChosenPictureIsOneOfTheFolder) {
    std::set<std::string> candidates;
    candidates.insert(PutSplash("a.png", 0xAA0000));
    candidates.insert(PutSplash("b.jpg", 0x00AA00));
    // The text file is a candidate too, so a draw may return it; the set holds every allowed
    // answer.
    candidates.insert(PutFile(std::string(kSplashPictureFolder) + "说明.txt", "not a picture"));
    for (int i = 0; i < 10; ++i) {
        ShowRandomSplashPicture();
        EXPECT_EQ(candidates.count(Picture().Picture()), 1u);
    }
}

TEST_F(SplashTest, EveryFileOfTheFolderGetsItsTurn) {
    const std::string first = PutSplash("1.png", 0x0A0B0C);
    const std::string second = PutSplash("2.png", 0x0C0B0A);
    std::set<std::string> shown;
    // Each start seeds from the clock, so starts a little apart draw afresh.
    for (int i = 0; i < 400 && shown.size() < 2; ++i) {
        ShowRandomSplashPicture();
        shown.insert(Picture().Picture());
        // With 1.5 ms between starts, up to 400 tries take about 0.6 s; the loop stops once both
        // files were seen.
        usleep(1500);
    }
    EXPECT_EQ(shown, (std::set<std::string>{first, second}));
}

TEST_F(SplashTest, AnEmptyOrMissingFolderLeavesThePictureBoxEmpty) {
    // The first draw finds no folder at all, the one at 203 an empty folder.
    ShowRandomSplashPicture();
    EXPECT_FALSE(Picture().HasPicture());
    EXPECT_EQ(Picture().Picture(), "");
    std::filesystem::create_directories(files::ToNativePath(kSplashPictureFolder));
    ShowRandomSplashPicture();
    EXPECT_EQ(Picture().Picture(), "");
}

TEST_F(SplashTest, LoadingShowsAPictureAndAPressDragsTheWindow) {
    const std::string only = PutSplash("1.png", 0x0000FF);
    ASSERT_TRUE(G().gSplashWindow->Load());
    EXPECT_EQ(Picture().Picture(), only);
    kit::Window& window = G().gSplashWindow->Window();
    EXPECT_TRUE(window.Visible());
    EXPECT_FALSE(window.Dragging());
    // The user presses the mouse on the picture.
    QWidget* label = window.Get<kit::TransparentLabel>("透明标签1").Impl().widget.data();
    ASSERT_NE(label, nullptr);
    // The transparent label covers nearly the whole window (528×408 at 6,8), so a press there
    // starts the drag; the release below ends it again.
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    EXPECT_TRUE(window.Dragging());
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
}

// Nothing shows a destroyed splash again: its picture and the window's pixel buffer are given back, while its
// label still reads as it was left.
TEST_F(SplashTest, DestroyingTheSplashLetsItsPictureAndPixelsGo) {
    PutSplash("1.png", 0x00FF00);
    ASSERT_TRUE(G().gSplashWindow->Load());
    G().gSplashWindow->WriteProgress(WelcomeText());
    // Letting the first paint happen makes a backing store exist, so its release at 238 is
    // meaningful.
    kit::DoEvents();  // the first paint
    QWidget* top = Picture().Impl().widget->window();
    ASSERT_NE(top->backingStore(), nullptr);
    ASSERT_TRUE(Picture().HasPicture());

    G().gSplashWindow->Destroy();
    EXPECT_TRUE(G().gSplashWindow->Window().Destroyed());
    EXPECT_FALSE(G().gSplashWindow->Window().Visible());
    EXPECT_FALSE(Picture().HasPicture());
    EXPECT_EQ(Picture().Picture(), "");
    EXPECT_EQ(top->backingStore(), nullptr);
    EXPECT_EQ(top->windowHandle(), nullptr);
    EXPECT_EQ(G().gSplashWindow->Get<kit::Label>("标签EX1").Caption(), WelcomeText());
}

TEST_F(SplashTest, ProgressWritesReplaceTheLabelText) {
    std::vector<std::string> seen;
    // The listener receives each written text unchanged, CR LF included, in order.
    G().gSplashWindow->SetProgressListener([&](const std::string& text) { seen.push_back(text); });
    G().gSplashWindow->WriteProgress("一\r\n二");
    G().gSplashWindow->WriteProgress("欢迎");
    EXPECT_EQ(G().gSplashWindow->Get<kit::Label>("标签EX1").Caption(), "欢迎");
    EXPECT_EQ(seen, (std::vector<std::string>{"一\r\n二", "欢迎"}));
}

TEST_F(SplashTest, EveryProgressLineShowsInTheLabel) {
    G().gSplashWindow->Load();
    kit::Label& label = G().gSplashWindow->Get<kit::Label>("标签EX1");
    G().gSplashWindow->WriteProgress(ProgressText(9));
    auto* widget = qobject_cast<QLabel*>(label.Impl().widget.data());
    ASSERT_NE(widget, nullptr);
    // Counting '\n' in the Qt widget's own text shows that every line break reached the label.
    EXPECT_EQ(widget->text().count(QLatin1Char('\n')), 9);
    // The ten lines fit the label's height, the last one included.
    EXPECT_LE(widget->heightForWidth(label.Width()), label.Height());
}

}  // namespace
