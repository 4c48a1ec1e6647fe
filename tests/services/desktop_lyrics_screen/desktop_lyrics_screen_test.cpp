// The desktop lyrics on a real X screen: a virtual X server (Xvfb) shows an opaque window over the whole
// screen and the lyrics window over it; a screenshot of the screen must show the lyric text legibly at the
// bottom, centred, over the other window, and the window must ask the window manager to keep it above all
// others and out of the task bar. Skips itself where Xvfb, ImageMagick's import or the X tools are missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/x_server.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;

// A program of the X tools, with the test's environment and the display's additions; standard output to the
// file (or nowhere), errors nowhere.
ChildProcess::Options Quiet(const std::string& out) {
    return {out.empty() ? "/dev/null" : out, ChildProcess::Errors::kDiscarded, true};
}

// Runs a command to its end (at most 20 s) and gives what it wrote.
std::string Output(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const fs::path& file) {
    {
        ChildProcess child(args, env, Quiet(file.string()));
        child.Wait(20000);
    }
    return testsupport::ReadAll(file);
}

// Long enough for any machine, however busy; only a failing test waits this long.
constexpr int kDeadlineMs = 30000;

// Asks until the predicate holds or the deadline passes (counted on the clock, as each ask may run a
// program); the predicate's last answer.
template <class Predicate>
bool WaitFor(Predicate predicate, int milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return predicate();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// Where the red letters lie on a screenshot, and how much of the screen above the lyrics shows the white
// window below untouched.
struct Letters {
    int left = 1280, right = -1, top = 800, bottom = -1, count = 0, whiteAbove = 0;
};

bool IsRed(QRgb p) {
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

Letters FindLetters(const QImage& screen) {
    Letters found;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const QRgb p = screen.pixel(x, y);
            if (IsRed(p)) {
                ++found.count;
                found.left = std::min(found.left, x);
                found.right = std::max(found.right, x);
                found.top = std::min(found.top, y);
                found.bottom = std::max(found.bottom, y);
            } else if (y < 650 && qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255) {
                ++found.whiteAbove;
            }
        }
    }
    return found;
}

TEST(DesktopLyricsScreenTest, FloatsOverTheBottomOfARealScreenWithLegibleText) {
    for (const char* tool : {"Xvfb", "import", "xdotool", "xprop"}) {
        if (testsupport::FindOnPath(tool).empty()) {
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    const fs::path work = fs::temp_directory_path() / ("sonaro-lyrics-screen-" + std::to_string(getpid()));
    fs::create_directories(work);

    // The server picks a free display number itself, so parallel runs never collide.
    testsupport::XServer server;
    ASSERT_TRUE(server.Running()) << "the X server came up";
    const std::string name = server.Display();
    const std::vector<std::string> env = {"DISPLAY=" + name, "QT_QPA_PLATFORM=xcb"};

    // Ended by the test, whatever fails; the time given is only a backstop.
    ChildProcess shown({SHOW_PROGRAM, "好品质 好心情", "600"}, env, Quiet((work / "shown.txt").string()));
    ASSERT_TRUE(shown.Started());
    ASSERT_TRUE(WaitFor(
        [&] {
            std::string text;
            if (FILE* f = std::fopen((work / "shown.txt").c_str(), "r")) {
                char buffer[64] = {};
                text = std::fgets(buffer, sizeof buffer, f) != nullptr ? buffer : "";
                std::fclose(f);
            }
            return text.rfind("shown", 0) == 0;
        },
        kDeadlineMs));

    // The window by its title, once the X server knows it.
    std::string window;
    WaitFor(
        [&] {
            const std::string id =
                Output({"xdotool", "search", "--name", "LyvaneLyricsWindow"}, env, work / "id.txt");
            window = id.substr(0, id.find('\n'));
            return !window.empty();
        },
        kDeadlineMs);
    ASSERT_FALSE(window.empty()) << "no window with the lyrics window's title";
    // Its place and what it asks of the window manager, once they have reached the server (the window's
    // last move may follow a while after the program asked for it); what was last read when they never do.
    const auto settled = [&](const std::vector<std::string>& args, const char* file,
                             const std::vector<std::string>& wanted) {
        std::string out;
        WaitFor(
            [&] {
                out = Output(args, env, work / file);
                return std::all_of(wanted.begin(), wanted.end(),
                                   [&](const std::string& w) { return out.find(w) != std::string::npos; });
            },
            kDeadlineMs);
        return out;
    };
    const std::string geometry = settled({"xdotool", "getwindowgeometry", window}, "geometry.txt",
                                         {"Position: 0,650", "Geometry: 1280x150"});
    EXPECT_NE(geometry.find("Position: 0,650"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Geometry: 1280x150"), std::string::npos) << geometry;
    const std::string state =
        settled({"xprop", "-id", window, "_NET_WM_STATE"}, "state.txt", {"_NET_WM_STATE_ABOVE"});
    EXPECT_NE(state.find("_NET_WM_STATE_ABOVE"), std::string::npos) << state;
    const std::string type =
        settled({"xprop", "-id", window, "_NET_WM_WINDOW_TYPE"}, "type.txt", {"_NET_WM_WINDOW_TYPE_UTILITY"});
    EXPECT_NE(type.find("_NET_WM_WINDOW_TYPE_UTILITY"), std::string::npos) << "no task-bar entry: " << type;

    // The screen as the user sees it, once both windows are drawn: the white window above the lyrics and
    // the letters (either may reach the screen last).
    const fs::path shot = work / "screen.png";
    QImage screen;
    Letters found;
    WaitFor(
        [&] {
            fs::remove(shot);
            Output({"import", "-display", name, "-window", "root", shot.string()}, {}, work / "import.txt");
            screen = QImage(QString::fromStdString(shot.string()));
            found = screen.isNull() ? Letters{} : FindLetters(screen);
            return found.count > 2000 && found.whiteAbove == 1280 * 650;
        },
        kDeadlineMs);
    ASSERT_FALSE(screen.isNull()) << "the screenshot was taken";
    fs::create_directories(SCREENSHOT_FOLDER);
    fs::copy_file(shot, fs::path(SCREENSHOT_FOLDER) / "desktop_lyrics_xvfb.png",
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(screen.width(), 1280);
    ASSERT_EQ(screen.height(), 800);

    // Red letters only in the bottom 150 rows, centred; the rest of the screen is the white window below.
    const int left = found.left, right = found.right, top = found.top, bottom = found.bottom;
    EXPECT_GT(found.count, 2000) << "six Chinese characters at 50 pixels";
    EXPECT_GE(top, 650);
    EXPECT_LT(bottom, 800);
    EXPECT_NEAR((left + right) / 2, 640, 16);
    EXPECT_GT(right - left, 250);
    EXPECT_EQ(found.whiteAbove, 1280 * 650)
        << "the window over the whole screen shows untouched above the lyrics";
    // Around the letters the window below shows through (no black box behind the text).
    const QRgb beside = screen.pixel(20, 725);
    EXPECT_EQ(qRed(beside), 255);
    EXPECT_EQ(qGreen(beside), 255);
    EXPECT_EQ(qBlue(beside), 255);
    // The blank between the two words shows as a gap: two groups of columns with red in them at least
    // (bold neighbours may touch inside a word).
    int groups = 0;
    bool inGroup = false;
    for (int x = left; x <= right + 1; ++x) {
        bool red = false;
        for (int y = top; y <= bottom && !red; ++y) {
            red = IsRed(screen.pixel(x, y));
        }
        if (red && !inGroup) {
            ++groups;
        }
        inGroup = red;
    }
    EXPECT_GE(groups, 2);

    shown.End(SIGTERM);
    server.End(SIGTERM);
    fs::remove_all(work);
}

}  // namespace
