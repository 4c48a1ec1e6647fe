// The colour picker (field, strip, "确定" and "取消"), tab buttons that stay selected, the edit box's
// background transparency and the picture check, with real mouse events where a user acts.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/platform/kit/kit_fixture.h"

namespace {

using kittest::G;

class PickerAndTabsTest : public kittest::KitTest {
  protected:
    kit::Form PickerForm() {
        kit::Form form;
        form.width = 560;
        form.height = 400;
        form.controls = {
            {kit::Kind::ColourPicker, G("选色板EX1"), "", 8, 0, 520, 288, ""},
            {kit::Kind::Button, G("按钮_甲"), "", 0, 300, 100, 30, G("甲")},
            {kit::Kind::Button, G("按钮_乙"), "", 100, 300, 100, 30, G("乙")},
            {kit::Kind::EditBox, G("编辑框_搜索"), "", 220, 300, 120, 24, ""},
        };
        return form;
    }
    static void ClickButtonNamed(QWidget* parent, const char* name) {
        auto* button = parent->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
};

TEST_F(PickerAndTabsTest, PickerPicksOnlyOnOk) {
    kit::Window window(PickerForm());
    ASSERT_TRUE(window.Load());
    auto& picker = window.Get<kit::ColourPicker>(G("选色板EX1"));
    int picked = 0;
    picker.On(kit::Event::Changed, [&](const kit::EventArgs&) { ++picked; });
    QWidget* widget = picker.Impl().widget.data();
    ASSERT_NE(widget, nullptr);

    struct Case {
        QPoint field;  // a press in the field (hue across from x 8, saturation down from y 8)
        std::uint32_t argb;
    };
    const Case cases[] = {
        {{8, 8}, 0xFFFF0000},          // hue 0, full saturation
        {{8 + 60, 8}, 0xFFFFFF00},     // hue 60: yellow
        {{8 + 180, 8}, 0xFF00FFFF},    // hue 180: cyan
        {{8 + 300, 263}, 0xFFFFFFFF},  // no saturation: white
    };
    for (const Case& c : cases) {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, c.field);
        EXPECT_EQ(picker.PreviewColour(), c.argb);
        ClickButtonNamed(widget, "ok");
        EXPECT_EQ(picker.Colour(), c.argb);
    }
    EXPECT_EQ(picked, 4);

    // "取消" goes back to the picker's colour and raises nothing.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(8 + 120, 8));
    EXPECT_EQ(picker.PreviewColour(), 0xFF00FF00u);
    ClickButtonNamed(widget, "cancel");
    EXPECT_EQ(picker.PreviewColour(), 0xFFFFFFFFu);
    EXPECT_EQ(picker.Colour(), 0xFFFFFFFFu);
    EXPECT_EQ(picked, 4);

    // The strip sets the brightness of the field's colour; a colour set by the program moves both.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(8 + 240, 8));
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(380, 8 + 255));
    EXPECT_EQ(picker.PreviewColour(), 0xFF000000u);
    picker.SetColour(0xFF00A4F7);
    EXPECT_EQ(picker.PreviewColour(), 0xFF00A4F7u);
    EXPECT_EQ(picked, 4) << "setting the colour is no pick";
}

TEST_F(PickerAndTabsTest, SelectedTabButtonStaysSelectedWhenClicked) {
    kit::Window window(PickerForm());
    ASSERT_TRUE(window.Load());
    auto& first = window.Get<kit::Button>(G("按钮_甲"));
    auto& second = window.Get<kit::Button>(G("按钮_乙"));
    // The handler selects its own tab, as the settings window's do.
    first.On(kit::Event::Click, [&](const kit::EventArgs&) {
        first.SetSelected(true);
        second.SetSelected(false);
    });
    second.On(kit::Event::Click, [&](const kit::EventArgs&) {
        second.SetSelected(true);
        first.SetSelected(false);
    });
    EXPECT_FALSE(first.Selected());
    for (kit::Button* clicked : {&first, &first, &second, &second, &first}) {
        QWidget* widget = clicked->Impl().widget.data();
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
        EXPECT_TRUE(clicked->Selected());
        EXPECT_TRUE(qobject_cast<QPushButton*>(widget)->isChecked()) << "drawn pressed in";
        kit::Button* other = clicked == &first ? &second : &first;
        EXPECT_FALSE(other->Selected());
        EXPECT_FALSE(qobject_cast<QPushButton*>(other->Impl().widget.data())->isChecked());
    }
}

TEST_F(PickerAndTabsTest, EditBoxTransparencyIsItsBackgroundsAlpha) {
    kit::Window window(PickerForm());
    auto& search = window.Get<kit::EditBox>(G("编辑框_搜索"));
    EXPECT_EQ(search.Transparency(), 255);
    for (auto [set, kept] : {std::pair{50, 50}, {305, 255}, {-4, 0}, {0, 0}, {255, 255}}) {
        search.SetTransparency(set);
        EXPECT_EQ(search.Transparency(), kept);
        EXPECT_EQ(search.Impl().widget->palette().color(QPalette::Base).alpha(), kept) << set;
    }
}

TEST_F(PickerAndTabsTest, DecodablePictures) {
    const std::string png = kittest::PngBytes(8, 8, Qt::blue);
    EXPECT_TRUE(kit::IsDecodablePicture(png));
    EXPECT_FALSE(kit::IsDecodablePicture(""));
    EXPECT_FALSE(kit::IsDecodablePicture("plain text, no picture"));
    EXPECT_FALSE(kit::IsDecodablePicture(png.substr(0, png.size() / 2))) << "truncated";
    EXPECT_FALSE(kit::IsDecodablePicture(png.substr(0, 8))) << "the signature alone";
}

}  // namespace
