// Handlers that let window messages run: the window stays live, and what happens meanwhile (a second close,
// a destroyed window, a timer that comes due again) is handled once and never touches what is gone.
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "tests/platform/kit/kit_fixture.h"
#include "tests/support/window_wait.h"

namespace {

using kittest::G;
using kittest::KitTest;
using kittest::SampleForm;

TEST_F(KitTest, DestroyedWindowStopsItsTimers) {
    kit::Window window(SampleForm());
    window.Load();
    kit::Timer& timer = window.Get<kit::Timer>(G("时钟_进度"));
    int ticks = 0;
    timer.On(kit::Event::Tick, [&](const kit::EventArgs&) { ++ticks; });
    timer.SetPeriod(5);
    for (int guard = 0; ticks < 1 && guard < 400; ++guard) {
        kit::Sleep(5);
    }
    ASSERT_GE(ticks, 1);
    window.Destroy();
    const int atDestroy = ticks;
    kit::Sleep(60);
    EXPECT_EQ(ticks, atDestroy);
    // A handler still running for it cannot start them again.
    timer.SetPeriod(5);
    kit::Sleep(60);
    EXPECT_EQ(ticks, atDestroy);
}

TEST_F(KitTest, TimerHandlerThatLetsMessagesRunIsNotRunInsideItself) {
    kit::Window window(SampleForm());
    kit::Timer& timer = window.Get<kit::Timer>(G("时钟_进度"));
    int ticks = 0;
    int depth = 0;
    int deepest = 0;
    timer.On(kit::Event::Tick, [&](const kit::EventArgs&) {
        ++ticks;
        deepest = std::max(deepest, ++depth);
        kit::Sleep(30);
        kit::DoEvents();
        --depth;
    });
    timer.SetPeriod(5);
    for (int guard = 0; ticks < 3 && guard < 400; ++guard) {
        kit::Sleep(5);
    }
    timer.SetPeriod(0);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(deepest, 1);
}

// The close question lets messages run; a second close arriving meanwhile must not destroy the window twice.
TEST_F(KitTest, CloseAskedAgainWhileTheFirstQuestionRunsDestroysOnce) {
    kit::Window window(SampleForm());
    window.Load();
    int asked = 0;
    int destroying = 0;
    window.OnCloseRequest([&] {
        if (++asked == 1) {
            QTimer::singleShot(0, [&] { window.Impl().root->close(); });
            kit::Sleep(20);
        }
        return true;
    });
    window.OnDestroying([&] { ++destroying; });
    EXPECT_TRUE(window.RequestClose());
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(window.Destroyed());
    EXPECT_EQ(destroying, 1);
}

// A modal window deleted while its loop runs ends that loop; nothing of it is read afterwards.
TEST_F(KitTest, ModalWindowDeletedWhileItsLoopRunsReturns) {
    auto window = std::make_unique<kit::Window>(SampleForm());
    bool rescued = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    testsupport::WhileWindowShows<QWidget>([&] { window->LoadModal(nullptr); },
                                           [&](QWidget&) {
                                               QEventLoop* loop = window->Impl().modalLoop;
                                               ASSERT_NE(loop, nullptr);
                                               QObject::connect(&rescue, &QTimer::timeout, [&rescued, loop] {
                                                   rescued = true;
                                                   loop->quit();
                                               });
                                               rescue.start(1000);
                                               window.reset();
                                           });
    rescue.stop();
    EXPECT_FALSE(window);
    EXPECT_FALSE(rescued) << "the loop ran on after its window was deleted";
}

// The real pop-up menu waits in a loop of its own; its window may be deleted before the user chooses.
TEST_F(KitTest, MenuWhoseWindowIsDeletedWhileItIsOpenChoosesNothingMore) {
    auto window = std::make_unique<kit::Window>(SampleForm());
    kit::Menu& menu = window->GetMenu(G("软件菜单"));
    int ran = 0;
    menu.OnItem(G("退出"), [&] { ++ran; });
    std::string chosen = "<none>";
    testsupport::WhileWindowShows<QMenu>(
        [&] {
            chosen = menu.Popup({10, 10});
        },
        [&](QMenu& shown) {
            QPointer<QMenu> open = &shown;
            window.reset();
            // The user then picks the item with the keyboard.
            ASSERT_TRUE(open) << "the menu went with its window before the user could choose";
            for (QAction* action : open->actions()) {
                if (action->text() == QString::fromUtf8(u8"退出")) {
                    open->setActiveAction(action);
                }
            }
            QTest::keyClick(open, Qt::Key_Return);
        },
        testsupport::Shows::Popup);
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(ran, 0) << "the item's handler went with its window";
}

// A tick handler may end its own window, the timer included.
TEST_F(KitTest, TickHandlerThatDeletesItsWindow) {
    auto window = std::make_unique<kit::Window>(SampleForm());
    window->Load();
    int ticks = 0;
    window->Get<kit::Timer>(G("时钟_进度")).On(kit::Event::Tick, [&](const kit::EventArgs&) {
        ++ticks;
        kit::DoEvents();
        window.reset();
    });
    window->Get<kit::Timer>(G("时钟_进度")).SetPeriod(5);
    for (int guard = 0; window && guard < 400; ++guard) {
        kit::Sleep(5);
    }
    EXPECT_FALSE(window);
    kit::Sleep(30);
    EXPECT_EQ(ticks, 1);
}

// A mouse event as the window system delivers it.
void SendMouse(QWidget* widget, QEvent::Type type) {
    const QPointF local(5, 5);
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A handler may delete its own window while Qt is still delivering the event that raised it (a press, a
// close): the window's widgets go once that event is done, and nothing more is raised or read.
TEST_F(KitTest, HandlerThatDeletesItsWindowDuringTheEvent) {
    auto window = std::make_unique<kit::Window>(SampleForm());
    window->Load();
    kit::PictureBox& picture = window->Get<kit::PictureBox>(G("图片框_头像"));
    QPointer<QWidget> root = window->Impl().root.data();
    int downs = 0;
    picture.On(kit::Event::LeftButtonDown, [&](const kit::EventArgs&) {
        ++downs;
        window.reset();
    });
    SendMouse(picture.Impl().widget, QEvent::MouseButtonPress);
    EXPECT_EQ(downs, 1);
    EXPECT_FALSE(window);
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(root) << "the widgets went once the event was done";

    // The frame's close, whose Destroying handler releases the window.
    window = std::make_unique<kit::Window>(SampleForm());
    window->Load();
    int destroying = 0;
    window->OnDestroying([&] {
        ++destroying;
        window.reset();
    });
    root = window->Impl().root.data();
    root->close();
    EXPECT_EQ(destroying, 1);
    EXPECT_FALSE(window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(root);
}

}  // namespace
