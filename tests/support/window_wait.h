#pragma once
// Acting on a window that a step of the test opens and waits in (a dialog's exec(), a message box, a modal
// window of the kit, a pop-up menu). The test's action runs once the window shows, however long that takes
// on a busy machine, and whatever goes wrong (no window within the deadline, a failed assertion in the
// action, a window the action left open) every window opened meanwhile is closed, so the step returns and
// the test fails with a message instead of waiting for ever. Needs Qt Widgets and GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Long enough for any machine, however busy; only a failing test ever waits this long.
inline constexpr std::chrono::milliseconds kWindowDeadline{30000};

// What the step shows: a modal window (dialogs and message boxes are modal) or a pop-up (a menu).
enum class Shows { Modal, Popup };

namespace windowwait {

inline QWidget* Showing(Shows kind) {
    QWidget* window =
        kind == Shows::Popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
    return window != nullptr && window->isVisible() ? window : nullptr;
}

inline std::vector<QPointer<QWidget>> VisibleWindows() {
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            windows.emplace_back(window);
        }
    }
    return windows;
}

// The dialogs, modal windows and pop-ups that show now and did not before.
inline std::vector<QWidget*> Opened(const std::vector<QPointer<QWidget>>& before) {
    std::vector<QWidget*> opened;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || std::find(before.begin(), before.end(), window) != before.end()) {
            continue;
        }
        if (qobject_cast<QDialog*>(window) != nullptr || window->isModal() ||
            window->windowType() == Qt::Popup) {
            opened.push_back(window);
        }
    }
    return opened;
}

// Ends each of them: a dialog is rejected, so its exec() returns; any other is closed as the user closes it.
inline void CloseOpened(const std::vector<QPointer<QWidget>>& before) {
    for (QWidget* window : Opened(before)) {
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            dialog->reject();
        } else {
            window->close();
        }
    }
}

// Fatal failures of the running test so far.
inline int FatalFailures() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) {
        return 0;
    }
    const ::testing::TestResult* result = test->result();
    int count = 0;
    for (int i = 0; i < result->total_part_count(); ++i) {
        count += result->GetTestPartResult(i).fatally_failed() ? 1 : 0;
    }
    return count;
}

}  // namespace windowwait

// Runs `open`, a step that shows a window of type W and waits in it, and runs `act` on that window from
// inside the wait once it shows. `act` is expected to end the window (a click on a button, a key); what the
// step opened is closed for it when a window of it still shows `deadline` after `act`, and at once when
// `act` fails an assertion. A window that does not show within `deadline`, or a step that returns without
// showing it, fails the test. Waits nest: `act` may itself open a window through this helper.
template <class W = QDialog>
void WhileWindowShows(const std::function<void()>& open, const std::function<void(W&)>& act,
                      Shows kind = Shows::Modal, std::chrono::milliseconds deadline = kWindowDeadline) {
    enum class Phase { Waiting, Acting, Acted, Closing };
    Phase phase = Phase::Waiting;
    const std::vector<QPointer<QWidget>> before = windowwait::VisibleWindows();
    const QPointer<QWidget> showingBefore = windowwait::Showing(kind);
    const long long limit = deadline.count();
    QElapsedTimer clock;
    clock.start();

    // Finds the window and acts on it. A timer is not fired again while its own handler runs, so the
    // deadlines and the closing are watched by a second one, which also runs inside a wait of `act`.
    QTimer find;
    find.setInterval(5);
    QObject::connect(&find, &QTimer::timeout, [&] {
        if (phase != Phase::Waiting) {
            return;
        }
        QWidget* showing = windowwait::Showing(kind);
        W* window = showing != showingBefore ? qobject_cast<W*>(showing) : nullptr;
        if (window == nullptr) {
            return;
        }
        find.stop();
        phase = Phase::Acting;
        clock.restart();
        const int failedBefore = windowwait::FatalFailures();
        act(*window);
        if (phase != Phase::Acting) {
            return;  // the guard gave up on the action and closed the window
        }
        phase = Phase::Acted;
        clock.restart();
        if (windowwait::FatalFailures() > failedBefore) {
            phase = Phase::Closing;
        }
    });
    QTimer guard;
    guard.setInterval(10);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        const auto giveUp = [&](const std::string& why) {
            ADD_FAILURE() << why << " (waited " << clock.elapsed() << " ms); closing what the test opened";
            phase = Phase::Closing;
        };
        if (phase == Phase::Waiting && clock.elapsed() > limit) {
            giveUp(std::string("no ") + W::staticMetaObject.className() + " showed");
        } else if (phase == Phase::Acting && clock.elapsed() > limit) {
            giveUp("the test's action on the window did not end");
        } else if (phase == Phase::Acted && clock.elapsed() > limit && !windowwait::Opened(before).empty()) {
            giveUp("a window was still open after the test's action");
        }
        if (phase == Phase::Closing) {
            windowwait::CloseOpened(before);
        }
    });
    find.start();
    guard.start();
    open();
    find.stop();
    guard.stop();
    if (phase == Phase::Waiting) {
        ADD_FAILURE() << "the step returned without showing a " << W::staticMetaObject.className();
    }
}

}  // namespace testsupport
