// The open dialog with several files, answered by the kit's test responder.
#include "services/dialogs/open_files_dialog.h"

#include <gtest/gtest.h>

#include "platform/kit/testing.h"

namespace {

// The four answers in fileAnswers go to the four calls below in turn, so the expectations must
// keep the same order as the answers.
TEST(OpenFilesDialog, JoinsTheChosenPathsInOrder) {
    kit::EnsureApplication();
    kit::testing::Responder responder;
    // The last answer holds an empty path between two real ones, and the joined result drops it
    // rather than giving "/a/x.mp3;;/a/z.mp3".
    responder.fileAnswers = {
        {"/home/u/桌面/x.mp3"}, {"/a/x.mp3", "/a/y.mp3", "/a/z.mp3"}, {}, {"/a/x.mp3", "", "/a/z.mp3"}};
    EXPECT_EQ(OpenFilesDialog(nullptr, "请选择文件", "音频文件|*.mp3", "/home/u/桌面"), "/home/u/桌面/x.mp3");
    EXPECT_EQ(OpenFilesDialog(nullptr, "请选择文件", "音频文件|*.mp3", "/a"), "/a/x.mp3;/a/y.mp3;/a/z.mp3");
    EXPECT_EQ(OpenFilesDialog(nullptr, "请选择文件", "音频文件|*.mp3", "/a"), "") << "cancelled";
    EXPECT_EQ(OpenFilesDialog(nullptr, "t", "f", "/a"), "/a/x.mp3;/a/z.mp3") << "no empty piece";

    // All four calls are recorded, the cancelled one included. Only the first is checked for its
    // options: an open dialog, not a save one, allowing several files and with no file name
    // preset.
    ASSERT_EQ(responder.fileDialogs.size(), 4u);
    const kit::testing::FileDialogCall& call = responder.fileDialogs[0];
    EXPECT_FALSE(call.save);
    EXPECT_TRUE(call.options.multiple);
    EXPECT_EQ(call.options.title, "请选择文件");
    EXPECT_EQ(call.options.filter, "音频文件|*.mp3");
    EXPECT_EQ(call.options.folder, "/home/u/桌面");
    EXPECT_EQ(call.options.fileName, "");
}

}  // namespace
