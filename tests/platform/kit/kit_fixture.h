/*
 * Gives every kit test its shared setup. G turns UTF-8 literals into GBK names, PngBytes encodes a
 * single-colour PNG in memory, and SampleForm describes a 400x300 form whose controls tests look
 * up by those GBK names. KitTest makes sure the application exists before each test and calls
 * kit::testing::ResetAll after it.
 */
#pragma once
// Shared by the kit tests: the application, a small form, and picture bytes made on the spot.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <string>

#include "platform/codepage/codepage.h"
#include "platform/kit/internal/control_impl.h"
#include "platform/kit/internal/widgets.h"
#include "platform/kit/runtime.h"
#include "platform/kit/testing.h"
#include "platform/kit/window.h"

namespace kittest {

// The kit takes GBK; these tests are compiled as UTF-8 because they reach into Qt.
inline std::string G(const char* utf8) {
    return codepage::Utf8ToGbk(utf8);
}

// A PNG of the given size in one colour.
inline std::string PngBytes(int width = 8, int height = 8, QColor colour = Qt::red) {
    // Every pixel is filled with the one colour, so any pixel a test reads back gives that colour.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before save can put the encoded PNG into bytes.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The copy keeps the full byte count, including any zero bytes inside the PNG data.
    return bytes.toStdString();
}

inline kit::Form SampleForm() {
    using kit::Kind;
    kit::Form form;
    form.left = 40;
    form.top = 30;
    form.width = 400;
    form.height = 300;
    // The third field names the parent, here the group box for the play button and its label. The
    // icon list's 120 px width sets the two-cells-per-row layout the icon-list tests click on.
    form.controls = {
        {Kind::SkinControl, G("窗口EX1"), "", 0, 0, 48, 48, ""},
        {Kind::GroupBox, G("分组框_面板"), "", 10, 50, 200, 200, ""},
        {Kind::SuperButton, G("超级按钮_播放"), G("分组框_面板"), 5, 6, 40, 40, G("播放")},
        {Kind::Label, G("标签EX1"), G("分组框_面板"), 5, 60, 150, 40, G("正在启动")},
        {Kind::EditBox, G("编辑框_搜索"), "", 220, 10, 120, 24, ""},
        {Kind::Slider, G("滑块条_音量"), "", 360, 40, 20, 200, ""},
        {Kind::Slider, G("滑块条_进度"), "", 220, 260, 150, 16, ""},
        {Kind::ComboBox, G("组合框_通道"), "", 220, 40, 120, 24, ""},
        {Kind::PictureBox, G("图片框_头像"), "", 220, 80, 60, 60, ""},
        {Kind::IconList, G("图标列表框_列表"), "", 220, 150, 120, 100, ""},
        {Kind::MultiColumnList, G("超级列表框_结果"), "", 10, 255, 200, 40, ""},
        {Kind::TreeList, G("树形列表框_菜单"), "", 300, 80, 90, 60, ""},
        {Kind::Timer, G("时钟_进度"), "", 0, 0, 0, 0, ""},
        {Kind::TransparentLabel, G("透明标签1"), "", 220, 80, 60, 60, ""},
    };
    form.menus = {{G("软件菜单"), {{G("使用反馈")}, {"-"}, {G("退出")}}},
                  {G("列表歌曲操作"), {{G("删除")}, {G("添加到列表")}, {G("我喜欢"), 2}, {G("搜索1")}}}};
    return form;
}

class KitTest : public ::testing::Test {
  protected:
    void SetUp() override { kit::EnsureApplication(); }
    // Runs after every test, even one that failed, so kit state from one test does not reach the
    // next.
    void TearDown() override { kit::testing::ResetAll(); }
};

}  // namespace kittest
