#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/files/files.h"
#include "platform/kit/message_box.h"
#include "platform/kit/tooltip.h"
#include "tests/platform/kit/kit_fixture.h"
#include "tests/support/scoped_home.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_wait.h"

namespace {

using kittest::G;
using kittest::KitTest;
using kittest::SampleForm;

TEST_F(KitTest, MessageBoxResponderReturnsTheChosenButtonAndRecordsTheBox) {
    kit::testing::Responder responder;
    responder.messageBoxAnswers = {2, 1};
    EXPECT_EQ(kit::MessageBox("", G("发现服务器上有新的版本"), {G("立即更新"), G("取消")}), 2);
    EXPECT_EQ(kit::MessageBox(G("Quorvel提示您"), G("程序已经运行")), 1);
    EXPECT_EQ(kit::MessageBox("", G("          内测版暂时不开放此功能..."), {G("确定")}, 5000),
              0);  // no answer left
    ASSERT_EQ(responder.messageBoxes.size(), 3u);
    EXPECT_EQ(responder.messageBoxes[0].buttons, (std::vector<std::string>{G("立即更新"), G("取消")}));
    EXPECT_EQ(responder.messageBoxes[1].title, G("Quorvel提示您"));
    EXPECT_EQ(responder.messageBoxes[1].text, G("程序已经运行"));
    EXPECT_TRUE(responder.messageBoxes[1].buttons.empty());
    EXPECT_EQ(responder.messageBoxes[2].text, G("          内测版暂时不开放此功能..."));
    EXPECT_EQ(responder.messageBoxes[2].timeoutMs, 5000);
}

// The real box: the countdown shows on the first button, and pressing the second returns 2.
TEST_F(KitTest, RealMessageBoxCountsDownAndReturnsTheButtonNumber) {
    QString firstCaption;
    int answer = -1;
    testsupport::WhileWindowShows<QDialog>(
        [&] {
            answer = kit::MessageBox("", G("更新?"), {G("立即更新"), G("取消")}, 3000);
        },
        [&](QDialog& dialog) {
            auto buttons = dialog.findChildren<QPushButton*>();
            ASSERT_EQ(buttons.size(), 2);
            firstCaption = buttons[0]->text();
            QTest::mouseClick(buttons[1], Qt::LeftButton);
        });
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(firstCaption, QString::fromUtf8(u8"立即更新(3)"));
}

TEST_F(KitTest, RealMessageBoxTimesOutWithZero) {
    QStringList shown;
    int answer = -1;
    testsupport::WhileWindowShows<QDialog>([&] { answer = kit::MessageBox("", G("自动关闭"), {}, 2000); },
                                           [&shown](QDialog& dialog) {
                                               auto* button = dialog.findChild<QPushButton*>();
                                               ASSERT_NE(button, nullptr);
                                               shown << button->text();
                                               // Speed the countdown up: the box's own timer is the only
                                               // QTimer child of the dialog.
                                               for (QTimer* timer : dialog.findChildren<QTimer*>()) {
                                                   timer->setInterval(5);
                                                   QObject::connect(
                                                       timer, &QTimer::timeout, button,
                                                       [&shown, button] { shown << button->text(); });
                                               }
                                           });
    EXPECT_EQ(answer, 0);
    // The count goes down on the button second by second and the box closes when it reaches zero.
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[0], QString::fromUtf8(u8"确定(2)"));
    EXPECT_EQ(shown[1], QString::fromUtf8(u8"确定(1)"));
}

TEST_F(KitTest, TimersTickAtTheirPeriodAndZeroStops) {
    kit::Window window(SampleForm());
    kit::Timer& timer = window.Get<kit::Timer>(G("时钟_进度"));
    int ticks = 0;
    timer.On(kit::Event::Tick, [&](const kit::EventArgs&) { ++ticks; });
    timer.SetPeriod(5);
    EXPECT_EQ(timer.Period(), 5);
    for (int guard = 0; ticks < 3 && guard < 400; ++guard) {
        kit::Sleep(5);
    }
    EXPECT_GE(ticks, 3);
    timer.SetPeriod(0);
    EXPECT_EQ(timer.Period(), 0);
    const int stoppedAt = ticks;
    kit::Sleep(40);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(KitTest, SleepKeepsTheWindowLiveAndTheResponderRecordsIt) {
    int fired = 0;
    QTimer::singleShot(5, [&] { ++fired; });
    kit::Sleep(40);
    EXPECT_EQ(fired, 1);
    {
        kit::testing::Responder responder;
        kit::Sleep(2000);
        EXPECT_EQ(responder.sleeps, std::vector<int>{2000});
    }
    int hooked = 0;
    kit::testing::SetDoEventsHook([&] { ++hooked; });
    QTimer::singleShot(0, [&] { ++fired; });
    kit::DoEvents();
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(hooked, 1);
}

TEST_F(KitTest, ProgramsLinksDialogsAndExitGoThroughTheResponder) {
    kit::testing::Responder responder;
    responder.programStartResult = false;
    EXPECT_FALSE(kit::StartProgram(G("/opt/Sonaro/Sonaro更新"), {"a b"}));
    ASSERT_EQ(responder.programs.size(), 1u);
    EXPECT_EQ(responder.programs[0].path, G("/opt/Sonaro/Sonaro更新"));
    EXPECT_EQ(responder.programs[0].args, std::vector<std::string>{"a b"});
    EXPECT_TRUE(kit::OpenLink("tencent://message/?uin=1"));
    EXPECT_EQ(responder.links, std::vector<std::string>{"tencent://message/?uin=1"});

    responder.fileAnswers = {{"/home/u/a.mp3", "/home/u/b.mp3"}, {G("/home/u/歌.mp3")}};
    kit::FileDialogOptions options;
    options.filter = "MP3|*.mp3|WMV|*.wmv";
    options.multiple = true;
    EXPECT_EQ(kit::OpenFileDialog(options).size(), 2u);
    EXPECT_EQ(kit::SaveFileDialog(options), G("/home/u/歌.mp3"));
    EXPECT_EQ(kit::SaveFileDialog(options), "");  // cancelled
    ASSERT_EQ(responder.fileDialogs.size(), 3u);
    EXPECT_FALSE(responder.fileDialogs[0].save);
    EXPECT_TRUE(responder.fileDialogs[1].save);
    EXPECT_EQ(kit::ChooseFolder(G("选择目录")), "");
    EXPECT_EQ(responder.folderDialogs, std::vector<std::string>{G("选择目录")});

    bool routineRan = false;
    kit::SetExitRoutine([&] { routineRan = true; });
    kit::EndProgram(0);
    EXPECT_EQ(responder.exits, std::vector<int>{0});
    EXPECT_FALSE(routineRan);  // the responder took the end; nothing of the real end ran
    kit::SetExitRoutine({});
}

// A program of a program folder whose name has letters without a GBK form starts by the path the file layer
// gives for it.
TEST_F(KitTest, AProgramOfAFolderWithoutAGbkNameStarts) {
    testsupport::TempFolder temp;
    const std::filesystem::path folder = temp.Path() / u8"Jörg-😀";
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / "run";
    {
        std::ofstream script(program);
        script << "#!/bin/sh\necho ran > \"$0.marker\"\n";
    }
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    files::SetProgramFolder(folder);
    EXPECT_TRUE(kit::StartProgram(files::FullPath("\\run")));
    files::SetProgramFolder({});
    const std::filesystem::path marker = folder / "run.marker";
    for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i) {
        usleep(10000);
    }
    usleep(20000);
    std::ifstream in(marker);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, "ran\n");
}

// The folder dialog opens at a folder of such a program folder and gives the chosen folder back as a path
// that names it, not one with "?" for each letter without a GBK form.
TEST_F(KitTest, AFolderChosenInAProgramFolderWithoutAGbkNameComesBackWhole) {
    testsupport::TempFolder temp;
    const std::filesystem::path folder = temp.Path() / u8"Jörg-😀";
    std::filesystem::create_directories(folder / "Sound");
    files::SetProgramFolder(folder);
    QString shownAt;
    std::string chosen;
    testsupport::WhileWindowShows<QFileDialog>(
        [&] { chosen = kit::ChooseFolder("folder", files::FullPath("\\Sound")); },
        [&](QFileDialog& dialog) {
            shownAt = dialog.directory().absolutePath();
            static_cast<QDialog&>(dialog).accept();
        });
    EXPECT_EQ(shownAt.toStdString(), (folder / "Sound").string());
    EXPECT_EQ(chosen.find('?'), std::string::npos) << chosen;
    EXPECT_EQ(files::ToNativePath(chosen), folder / "Sound");
    files::SetProgramFolder({});
}

// The home folder of a user whose name has no GBK form, for one test: HOME points at it and no desktop
// settings of the machine's user are read.
class JoergsHome {
  public:
    const std::filesystem::path& Path() const { return path_; }

  private:
    static std::filesystem::path Made(const std::filesystem::path& path) {
        std::filesystem::create_directories(path);
        return path;
    }

    testsupport::TempFolder temp_;
    std::filesystem::path path_ = Made(temp_.Path() / u8"Jörg");
    testsupport::ScopedHome home_{path_};
};

// What an open dialog showed when it came up, before the user's action `act` on it.
struct DialogStart {
    QString folder;
    QString nameBox;
};
std::vector<std::string> OpenWithUser(const kit::FileDialogOptions& options, DialogStart& start,
                                      const std::function<void(QFileDialog&)>& act) {
    std::vector<std::string> picked;
    testsupport::WhileWindowShows<QFileDialog>(
        [&] { picked = kit::OpenFileDialog(options); },
        [&start, &act](QFileDialog& dialog) {
            start.folder = dialog.directory().absolutePath();
            auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nameBox, nullptr);
            start.nameBox = nameBox->text();
            act(dialog);
        });
    return picked;
}

// Types names into the dialog's name box and presses Enter, as a user picks files.
void TypeNames(QFileDialog& dialog, const QString& names) {
    auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameBox, nullptr);
    // Keys reach the box once the dialog has the keyboard; before that, the dialog writes over what was
    // typed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, static_cast<int>(testsupport::kWindowDeadline.count())));
    nameBox->setFocus();
    for (const QChar c : names) {
        // A key of a letter beyond ASCII carries its text, as an input method gives it.
        QTest::sendKeyEvent(QTest::Press, nameBox, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, nameBox, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QTest::keyClick(nameBox, Qt::Key_Return);
}

// A file dialog starts in the desktop folder where it exists, else in the home folder (never with the
// missing folder's name typed into its name box), also when the home folder's name has no GBK form; a file
// picked there reaches the program whole, and one whose path no GBK text can name is refused with a message
// that says so.
TEST_F(KitTest, FileDialogsStartAtTheDesktopOrHomeAndAPickedFileReachesTheProgram) {
    JoergsHome home;
    std::vector<std::string> boxes;
    kit::testing::SetMessageBoxResponder([&boxes](const kit::testing::MessageBoxCall& call) {
        boxes.push_back(call.text);
        return 1;
    });
    const auto cancel = [](QFileDialog& dialog) { dialog.reject(); };
    kit::FileDialogOptions options;
    options.multiple = true;
    options.filter = G("音频文件|*.mp3");
    DialogStart start;

    // No desktop folder: the home folder.
    options.folder = kit::DesktopFolder();
    EXPECT_EQ(options.folder, "~");
    EXPECT_TRUE(OpenWithUser(options, start, cancel).empty());
    EXPECT_EQ(start.folder.toStdString(), home.Path().string());
    EXPECT_EQ(start.nameBox, QString());
    // A folder that is not there: the same.
    options.folder = "/nonexistent/Desktop";
    OpenWithUser(options, start, cancel);
    EXPECT_EQ(start.folder.toStdString(), home.Path().string());
    EXPECT_EQ(start.nameBox, QString());

    // With a desktop folder: there, and the files picked in it reach the program.
    const std::filesystem::path desktop = home.Path() / "Desktop";
    std::filesystem::create_directories(desktop);
    for (const char* name : {"开场.mp3", "b.mp3", "Björk.mp3"}) {
        std::ofstream(desktop / name) << name;
    }
    options.folder = kit::DesktopFolder();
    EXPECT_EQ(options.folder, "~/Desktop");
    const std::vector<std::string> picked = OpenWithUser(options, start, [](QFileDialog& dialog) {
        TypeNames(dialog, QString::fromUtf8("\"开场.mp3\" \"b.mp3\""));
    });
    EXPECT_EQ(start.folder.toStdString(), desktop.string());
    ASSERT_EQ(picked, (std::vector<std::string>{G("~/Desktop/开场.mp3"), "~/Desktop/b.mp3"}));
    EXPECT_EQ(files::ReadFile(picked[0]), "开场.mp3");
    EXPECT_TRUE(boxes.empty());

    // A name without a GBK form cannot reach the program: it is left out, and the user is told which.
    const std::vector<std::string> mixed = OpenWithUser(options, start, [](QFileDialog& dialog) {
        TypeNames(dialog, QString::fromUtf8("\"b.mp3\" \"Björk.mp3\""));
    });
    EXPECT_EQ(mixed, std::vector<std::string>{"~/Desktop/b.mp3"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Bj?rk.mp3"), std::string::npos) << codepage::GbkToUtf8(boxes[0]);
    EXPECT_NE(boxes[0].find(G("不能使用的字符")), std::string::npos) << codepage::GbkToUtf8(boxes[0]);

    options.multiple = false;
    EXPECT_TRUE(OpenWithUser(options, start, [](QFileDialog& dialog) {
                    TypeNames(dialog, QString::fromUtf8("Björk.mp3"));
                }).empty());
    EXPECT_EQ(boxes.size(), 2u);
    kit::testing::SetMessageBoxResponder({});
}

TEST_F(KitTest, TooltipShowsWithItsOffsetAndCloses) {
    kit::TooltipSettings settings;
    settings.delayMs = 500;
    settings.durationMs = 10000;
    settings.offsetX = -31;
    settings.offsetY = -31;
    kit::SetupTooltip(settings);
    EXPECT_EQ(kit::CurrentTooltipSettings().durationMs, 10000);
    kit::PopupTooltip(G("播放"), {100, 200});
    EXPECT_EQ(kit::TooltipText(), G("播放"));
    EXPECT_EQ(kit::TooltipPosition(), (kit::Point{69, 169}));
    kit::CloseTooltip();
    EXPECT_EQ(kit::TooltipText(), "");
}

// Lets events run until the condition holds or two seconds have passed.
template <class Condition>
bool EventuallyTrue(Condition condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

// The tip shows after its delay, changes in place while it is up, and goes when its display time ends; a
// press of the mouse on a window does not close it.
TEST_F(KitTest, TooltipStaysUpForItsDisplayTime) {
    kit::TooltipSettings settings;
    settings.delayMs = 30;
    settings.durationMs = 400;
    kit::SetupTooltip(settings);
    kit::PopupTooltip(G("播放"), {100, 200});
    EXPECT_FALSE(kit::TooltipVisible());
    ASSERT_TRUE(EventuallyTrue([] { return kit::TooltipVisible(); }));

    QWidget other;
    other.resize(50, 50);
    other.show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), other.mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&other, &press);
    QCoreApplication::processEvents();
    EXPECT_TRUE(kit::TooltipVisible());

    kit::PopupTooltip(G("暂停"), {120, 200});
    EXPECT_TRUE(kit::TooltipVisible());
    EXPECT_EQ(kit::TooltipText(), G("暂停"));
    EXPECT_TRUE(EventuallyTrue([] { return !kit::TooltipVisible(); }));
    EXPECT_EQ(kit::TooltipText(), "");
}

// A tip popped up by a control's event belongs to that control: it goes when the control hides or its window
// goes, and stays when something else hides. A tip the program pops up of its own belongs to no control.
TEST_F(KitTest, ATipGoesWhenTheControlThatShowedItHides) {
    kit::TooltipSettings quick;
    quick.delayMs = 0;
    kit::SetupTooltip(quick);
    struct HideCase {
        const char* what;
        bool fromEnter;  // the tip comes from the button's enter handler
        std::function<void(kit::Window&)> hide;
        bool tipStays;
    };
    const HideCase cases[] = {
        {"the button hides", true,
         [](kit::Window& w) { w.Get<kit::SuperButton>(G("超级按钮_播放")).SetVisible(false); }, false},
        {"its group box hides", true,
         [](kit::Window& w) { w.Get<kit::GroupBox>(G("分组框_面板")).SetVisible(false); }, false},
        {"the window goes", true, [](kit::Window& w) { w.Destroy(); }, false},
        {"another control hides", true,
         [](kit::Window& w) { w.Get<kit::Slider>(G("滑块条_音量")).SetVisible(false); }, true},
        {"the program's own tip, the button hides", false,
         [](kit::Window& w) { w.Get<kit::SuperButton>(G("超级按钮_播放")).SetVisible(false); }, true},
    };
    for (const HideCase& c : cases) {
        SCOPED_TRACE(c.what);
        kit::Window window(SampleForm());
        ASSERT_TRUE(window.Load());
        auto& button = window.Get<kit::SuperButton>(G("超级按钮_播放"));
        button.On(kit::Event::MouseEnter, [](const kit::EventArgs&) {
            kit::PopupTooltip(G("播放"), {10, 10});
        });
        if (c.fromEnter) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(button.Impl().widget.data(), &enter);
        } else {
            kit::PopupTooltip(G("播放"), {10, 10});
        }
        ASSERT_EQ(kit::TooltipText(), G("播放"));
        ASSERT_TRUE(EventuallyTrue([] { return kit::TooltipVisible(); }));

        c.hide(window);
        EXPECT_EQ(kit::TooltipVisible(), c.tipStays);
        EXPECT_EQ(kit::TooltipText(), c.tipStays ? G("播放") : "");
        kit::CloseTooltip();
    }
}

// The texts Qt draws itself (an edit box's menu, the save dialog) are in the system's language. The
// application starts once per process, so a fresh process starts it under a Chinese system's settings.
TEST(KitLanguageTest, QtsOwnTextsAreChineseOnAChineseSystem) {
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                       QStringLiteral("/qtbase_zh_CN.qm"))) {
        GTEST_SKIP() << "Qt's Chinese translations are not installed";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
            ::setenv("LANG", "zh_CN.UTF-8", 1);
            ::unsetenv("LANGUAGE");
            kit::EnsureApplication();
            QStringList shown;
            QLineEdit edit;
            for (QAction* action : edit.createStandardContextMenu()->actions()) {
                shown << action->text().section(QLatin1Char('\t'), 0, 0);
            }
            QFileDialog dialog;
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
                shown << button->text();
            }
            for (QLabel* label : dialog.findChildren<QLabel*>()) {
                shown << label->text();
            }
            bool all = true;
            for (const char* text : {"复制(&C)", "全选", "保存(&S)", "取消", "文件名称(&N)："}) {
                all = all && shown.contains(QString::fromUtf8(text));
            }
            std::fprintf(stderr, "shown: %s\n", shown.join(QStringLiteral(" | ")).toUtf8().constData());
            std::exit(all ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(KitTest, MouseAndScreenCanBeFixedByTests) {
    kit::testing::SetMousePosition(kit::Point{7, 8});
    kit::testing::SetScreenSize(kit::Size{1280, 720});
    EXPECT_EQ(kit::MousePosition(), (kit::Point{7, 8}));
    EXPECT_EQ(kit::ScreenSize(), (kit::Size{1280, 720}));
    kit::testing::ResetAll();
    const kit::Size real = kit::ScreenSize();
    EXPECT_GT(real.width, 0);
}

TEST_F(KitTest, RandomStaysInItsRange) {
    kit::Randomize(kit::TickCount());
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 400; ++i) {
        const int value = kit::Random(1, 3);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 3);
        ++seen[value];
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
}

}  // namespace
