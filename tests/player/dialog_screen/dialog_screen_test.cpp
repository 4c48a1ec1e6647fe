// The program's dialogs on a real X screen under a window manager: the test starts its own virtual X server
// (Xvfb) with openbox on it, opens the skin and settings windows and their dialogs with real mouse clicks,
// and reads the stacking of the windows as the window manager keeps it. Every dialog and message box stands
// above the window it belongs to and above every always-on-top window of the program (the main window in
// the transparent look, the desktop lyrics). Skips itself where Xvfb or openbox is missing.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "platform/kit/internal/widgets.h"
#include "player/settings_window/settings_window.h"
#include "player/skin_window/skin_window.h"
#include "tests/player/qt_input.h"
#include "tests/player/sound_fixture.h"
#include "tests/support/window_manager.h"
#include "tests/support/window_wait.h"
#include "tests/support/x_server.h"

namespace {

using playertest::Click;
using playertest::ClickCaptionButton;
using playertest::WidgetOf;

bool DesktopInstalled() {
    return testsupport::XServer::Installed() && testsupport::WindowManager::Installed();
}

// One X server with a window manager for the whole test process, started before the first window, with Qt
// pointed at it. Null when either does not come up.
const std::string* StartDesktop() {
    static testsupport::XServer server;
    if (!server.Running()) {
        return nullptr;
    }
    static testsupport::WindowManager manager(server.Display());
    if (!manager.Running()) {
        return nullptr;
    }
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return &server.Display();
}

// The X window of a window as it stands now (a window whose flags changed has a new one).
unsigned long NativeId(QWidget* window) {
    QWindow* handle = window->windowHandle();
    return handle != nullptr ? handle->winId() : 0;
}

// What the stacking showed while a dialog was up.
struct Seen {
    bool shown = false;
    QString title;
    bool fileDialog = false;
    int dialogAt = -1;                            // the dialog's place in the stack, from the bottom
    std::vector<std::pair<QString, int>> others;  // each other window of the program that the manager stacks
};

class DialogScreenTest : public playertest::SoundPlayerTest {
  protected:
    void SetUp() override {
        if (!DesktopInstalled()) {
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        }
        display_ = StartDesktop();
        ASSERT_NE(display_, nullptr) << "Xvfb and openbox are installed but the desktop did not come up";
        SoundPlayerTest::SetUp();
        ready_ = true;
        // The real dialogs and message boxes, not the recording ones.
        kit::testing::SetMessageBoxResponder({});
        kit::testing::SetFileDialogResponder({});
        kit::testing::SetFolderResponder({});
        std::filesystem::create_directories(files::ToNativePath("\\configuration file\\To configure"));
        StartPlayer();
        QWidget* window = MainRoot();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override {
        if (ready_) {
            G().gSkinWindow.reset();
            G().gSettingsWindow.reset();
            SoundPlayerTest::TearDown();
        }
    }

    static QWidget* MainRoot() { return Main().Window().Impl().root.data(); }

    // Runs `act` (a click that opens dialogs). Each modal dialog that shows meanwhile is read off the stack
    // once the window manager has stacked it, then closed by the next of `closers` (rejected when none is
    // left). What each showed, in order.
    std::vector<Seen> WhileDialogsShow(const std::function<void()>& act,
                                       std::vector<std::function<void(QDialog&)>> closers = {}) {
        std::vector<Seen> seen;
        QWidget* before = QApplication::activeModalWidget();
        QPointer<QDialog> current;
        int settled = 0;
        QElapsedTimer clock;
        clock.start();
        QPointer<QTimer> poll = new QTimer();
        QObject::connect(poll, &QTimer::timeout, [&, before] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog == before || !dialog->isVisible()) {
                return;
            }
            if (dialog != current) {
                current = dialog;
                settled = 0;
                clock.restart();
            }
            const std::vector<unsigned long> stack = testsupport::StackingOrder(*display_);
            const auto at = std::find(stack.begin(), stack.end(), NativeId(dialog));
            // The stack is read again until it has held a while: the window manager maps, then raises.
            if ((at == stack.end() || ++settled < 4) &&
                clock.elapsed() < testsupport::kWindowDeadline.count()) {
                return;
            }
            Seen one;
            one.shown = at != stack.end();
            one.title = dialog->windowTitle();
            one.fileDialog = qobject_cast<QFileDialog*>(dialog) != nullptr;
            one.dialogAt = static_cast<int>(at - stack.begin());
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window == dialog || !window->isVisible()) {
                    continue;
                }
                const auto place = std::find(stack.begin(), stack.end(), NativeId(window));
                if (place != stack.end()) {
                    const QString name = window->windowTitle().isEmpty()
                                             ? QString::fromLatin1(window->metaObject()->className())
                                             : window->windowTitle();
                    one.others.emplace_back(name, static_cast<int>(place - stack.begin()));
                }
            }
            seen.push_back(one);
            current = nullptr;
            if (seen.size() <= closers.size()) {
                closers[seen.size() - 1](*dialog);
            }
            // A dialog no closer ended (none left, or its closer failed) is rejected, so its wait returns.
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        poll->start(50);
        act();
        delete poll.data();
        return seen;
    }

    // The dialog stood above every other window of the program that the window manager stacks, and above
    // at least `atLeast` of them.
    static void ExpectOnTop(const Seen& seen, std::size_t atLeast) {
        ASSERT_TRUE(seen.shown) << "no dialog showed";
        std::string stacked;
        for (const auto& [name, place] : seen.others) {
            stacked += " " + name.toStdString() + "@" + std::to_string(place);
        }
        EXPECT_GE(seen.others.size(), atLeast)
            << "stacked with the dialog @" << seen.dialogAt << ":" << stacked;
        for (const auto& [name, place] : seen.others) {
            EXPECT_GT(seen.dialogAt, place)
                << "the dialog " << seen.title.toStdString() << " is under " << name.toStdString();
        }
    }

    const std::string* display_ = nullptr;
    bool ready_ = false;
};

// The skin window opens over the main window as a user opens it (its caption button, a modal window);
// inside it the steps of each case run and the dialogs they open are read off the stack.
TEST_F(DialogScreenTest, TheSkinWindowsDialogsStandAboveItAndTheProgramsTopWindows) {
    PutFile("\\not a picture.txt", "plain text");
    const QString notAPicture = QString::fromStdString(files::ToNativePath("\\not a picture.txt").string());
    // The user types the file's path into the name box of the dialog, once it has the keyboard, and presses
    // Enter.
    const auto pick = [notAPicture](QDialog& dialog) {
        auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameBox, nullptr);
        ASSERT_TRUE(
            QTest::qWaitForWindowActive(&dialog, static_cast<int>(testsupport::kWindowDeadline.count())));
        nameBox->setFocus();
        QTest::keyClicks(nameBox, notAPicture);
        QTest::keyClick(nameBox, Qt::Key_Return);
    };
    struct Case {
        const char* name;
        std::function<void()> before;  // in the skin window, before the click on "自定义皮肤"
        bool pickAFile;                // a file that is no picture is picked: a message box follows
        std::size_t windowsBelow;      // program windows each dialog must be seen above (at least)
    };
    const Case cases[] = {
        {"the file dialog in the default look", [] {}, false, 2},
        {"the file dialog and the message box in the transparent look (both windows on top)",
         [] { Click(Skins().Get<kit::Button>("按钮EX4全透明")); }, true, 2},
        {"the file dialog and the message box with the desktop lyrics on",
         [] { Click(Main().Get<kit::SuperButton>("超级按钮_歌词")); }, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Seen> seen;
        testsupport::WhileWindowShows<QWidget>(
            [] { ClickCaptionButton(Main().Window(), 1); },
            [&](QWidget&) {
                ASSERT_TRUE(G().gSkinWindow);
                ASSERT_TRUE(QTest::qWaitForWindowExposed(Skins().Window().Impl().root.data()));
                c.before();
                std::vector<std::function<void(QDialog&)>> closers;
                if (c.pickAFile) {
                    closers.push_back(pick);
                }
                seen = WhileDialogsShow([] { Click(Skins().Get<kit::Button>("按钮EX1自定义")); }, closers);
                Skins().Window().Destroy();
            });
        ASSERT_EQ(seen.size(), c.pickAFile ? 2u : 1u);
        EXPECT_TRUE(seen[0].fileDialog);
        if (c.pickAFile) {
            EXPECT_FALSE(seen[1].fileDialog) << "the second window is the message box about the picked file";
        }
        for (const Seen& one : seen) {
            ExpectOnTop(one, c.windowsBelow);
        }
    }
}

// The settings window (always on top) opens its folder chooser above itself.
TEST_F(DialogScreenTest, TheFolderChooserStandsAboveTheSettingsWindow) {
    std::vector<Seen> seen;
    testsupport::WhileWindowShows<QWidget>(
        [] { ClickCaptionButton(Main().Window(), 2); },
        [&](QWidget&) {
            ASSERT_TRUE(G().gSettingsWindow);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(Settings().Window().Impl().root.data()));
            Click(Settings().Get<kit::Button>("按钮_目录设置"));
            seen = WhileDialogsShow([] { Click(Settings().Get<kit::Button>("按钮EX1")); });
            Settings().Window().Destroy();
        });
    ASSERT_EQ(seen.size(), 1u);
    ExpectOnTop(seen[0], 2);
}

}  // namespace
