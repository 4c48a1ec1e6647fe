// The updater window's status line on a real X screen: a status of two lines shows them apart, as a user
// reads them. The test starts its own virtual X server (Xvfb); it skips itself where Xvfb is missing.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/kit/internal/control_impl.h"
#include "platform/kit/runtime.h"
#include "tests/support/x_screen.h"
#include "updater/updater_window.h"

namespace {

TEST(UpdaterScreenTest, TheTwoLinesOfTheStatusStandApart) {
    if (!testsupport::XServer::Installed()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    ASSERT_TRUE(testsupport::UseOwnXScreen()) << "Xvfb is installed but its screen did not come up";
    kit::EnsureApplication();
    kit::Window window(UpdaterWindowForm());
    kit::Label& status = window.Get<kit::Label>("实时信息标签");
    status.SetCaption("正在准备本地更新环境 更新程序需要读写文件  请退出所有的杀毒软件 避免更新失败");
    window.Show();
    QWidget* label = status.Impl().widget.data();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(label->window()));
    const QImage screen = testsupport::GrabScreen(SCREENSHOT_FOLDER, "updater_status");
    const auto runs = testsupport::Runs(
        testsupport::InkRows(screen, QRect(label->mapToGlobal(QPoint(0, 0)), label->size())));
    ASSERT_EQ(runs.size(), 2u) << "two lines";
    EXPECT_GE(runs[1].first - runs[0].second - 1, 3) << "blank rows between the lines";
}

}  // namespace
