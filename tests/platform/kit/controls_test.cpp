/*
 * Tests the kit control wrappers against the Qt widgets behind them. Each test builds a
 * kit::Window from a form, fetches controls by name, drives them through the kit API or by sending
 * Qt events to the widget behind Impl(), and checks both the values read back and what the widget
 * shows. Item, row, column, node and template numbers are expected to start at 1, with 0 standing
 * for none or failure. Event tests push a tag into a vector from each handler and compare the
 * whole sequence, so both the events raised and their order are checked.
 */
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>

#include "platform/kit/picture_group.h"
#include "tests/platform/kit/kit_fixture.h"

namespace {

using kittest::G;
using kittest::KitTest;
using kittest::PngBytes;
using kittest::SampleForm;

TEST_F(KitTest, CaptionsComeBackAsTheGbkBytesGiven) {
    kit::Window window(SampleForm());
    kit::Label& label = window.Get<kit::Label>(G("标签EX1"));
    // The widget is expected to show a plain "\n" where the caption has "\r\n", while Caption()
    // still returns the "\r\n" bytes unchanged.
    const std::string lines = G("程序正在进行初始化配置......\r\n开始创建必要组件......");
    label.SetCaption(lines);
    EXPECT_EQ(label.Caption(), lines);
    // The widget shows the lines one under the other.
    auto* widget = qobject_cast<QLabel*>(label.Impl().widget.data());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->text(), QString::fromUtf8(u8"程序正在进行初始化配置......\n开始创建必要组件......"));

    kit::EditBox& edit = window.Get<kit::EditBox>(G("编辑框_搜索"));
    edit.SetCaption(G("周杰伦 晴天"));
    EXPECT_EQ(edit.Caption(), G("周杰伦 晴天"));
}

// A label wraps between words and Chinese characters, never inside an address or a time, and loses no text.
TEST_F(KitTest, ALabelWrapsBetweenWordsAndKeepsAnAddressOrATimeWhole) {
    kit::Window window(SampleForm());
    kit::Label& label = window.Get<kit::Label>(G("标签EX1"));
    auto* widget = dynamic_cast<kit::detail::LabelWidget*>(label.Impl().widget.data());
    ASSERT_NE(widget, nullptr);
    const struct {
        const char* text;
        const char* whole;  // shows on one line
    } cases[] = {
        {"如果你确认你的网络是正常的请移步http://a.cn/x-y?k=1", "http://a.cn/x-y?k=1"},
        {"周杰伦 - 千里之外 现场版      01:05/03:27", "01:05/03:27"},
        {"Quorvel  https://sonaro.org 出售音频设备", "https://sonaro.org"},
    };
    // The width is read once before the loop; each shown line, trimmed of the spaces left at its
    // break, must fit within it.
    const int width = widget->contentsRect().width();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        label.SetCaption(G(c.text));
        // Joining the shown lines untrimmed must give back the whole text, spaces included, so a
        // wrap may move text between lines but never drop any.
        const std::vector<QString> lines = widget->ShownLines();
        ASSERT_GE(lines.size(), 2u) << "the text is meant to wrap";
        QString shown;
        bool whole = false;
        for (const QString& line : lines) {
            shown += line;
            // The address or time must appear inside a single line; a break within it would split
            // it over two lines and fail this check.
            whole = whole || line.contains(QString::fromUtf8(c.whole));
            EXPECT_LE(widget->fontMetrics().horizontalAdvance(line.trimmed()), width) << line.toStdString();
        }
        EXPECT_TRUE(whole);
        EXPECT_EQ(shown, QString::fromUtf8(c.text));
    }
}

// A device name longer than the closed box shows shortened with "…" inside the box, not cut off; a short
// one shows as it is.
TEST_F(KitTest, ADropDownListShortensANameTooLongForItsBox) {
    kit::Window window(SampleForm());
    ASSERT_TRUE(window.Load());
    kit::ComboBox& combo = window.Get<kit::ComboBox>(G("组合框_通道"));
    combo.AddItem("Default");
    combo.AddItem("System audio output device");
    auto* widget = dynamic_cast<kit::detail::ComboWidget*>(combo.Impl().widget.data());
    ASSERT_NE(widget, nullptr);
    // Precondition: the long name must really be wider than the text area, or the check of the
    // shortened text below would prove nothing.
    ASSERT_GT(widget->fontMetrics().horizontalAdvance(QStringLiteral("System audio output device")),
              widget->TextWidth());
    widget->setCurrentIndex(1);
    EXPECT_TRUE(widget->ShownText().startsWith(QStringLiteral("System")));
    // The shortened text keeps the start of the name, ends with the "…" character and fits within
    // TextWidth, so it is not simply clipped at the edge.
    EXPECT_TRUE(widget->ShownText().endsWith(QChar(0x2026)));
    EXPECT_LE(widget->fontMetrics().horizontalAdvance(widget->ShownText()), widget->TextWidth());
    widget->setCurrentIndex(0);
    EXPECT_EQ(widget->ShownText(), QStringLiteral("Default"));
}

TEST_F(KitTest, PicturesKeepTheirBytesAndEmptyOrBadBytesShowNothing) {
    kit::Window window(SampleForm());
    kit::SuperButton& button = window.Get<kit::SuperButton>(G("超级按钮_播放"));
    kit::PictureBox& box = window.Get<kit::PictureBox>(G("图片框_头像"));
    const std::string png = PngBytes(12, 12);
    const struct {
        std::string bytes;
        bool shows;
    } cases[] = {{png, true}, {"", false}, {"not a picture", false}, {png.substr(0, 20), false}};
    for (const auto& c : cases) {
        button.SetPicture(c.bytes);
        box.SetPicture(c.bytes);
        // Picture() returns the bytes exactly as given even when they do not decode; only
        // HasPicture() tells whether they show.
        EXPECT_EQ(button.Picture(), c.bytes);
        EXPECT_EQ(box.Picture(), c.bytes);
        EXPECT_EQ(button.HasPicture(), c.shows) << c.bytes.size();
        EXPECT_EQ(box.HasPicture(), c.shows) << c.bytes.size();
    }
    button.SetIconSwitch(true);
    button.SetIconSize(23, 23);
    EXPECT_TRUE(button.IconSwitch());
    EXPECT_EQ(button.IconSize(), (kit::Size{23, 23}));
    button.SetSelected(true);
    EXPECT_TRUE(button.Selected());
}

TEST_F(KitTest, ControlEventsReachTheirHandlers) {
    kit::Window window(SampleForm());
    window.Load();
    std::vector<std::string> seen;
    // Each call returns a new handler that pushes its own tag into the shared seen vector.
    auto record = [&](const char* what) {
        return [&seen, what](const kit::EventArgs&) { seen.push_back(what); };
    };
    kit::SuperButton& button = window.Get<kit::SuperButton>(G("超级按钮_播放"));
    button.On(kit::Event::Click, record("click"));
    button.On(kit::Event::MouseEnter, record("enter"));
    button.On(kit::Event::MouseLeave, record("leave"));
    QEvent enter(QEvent::Enter);
    // Qt's sendEvent delivers synchronously, so the order in seen is the order the events were
    // sent: enter, click, leave.
    QApplication::sendEvent(button.Impl().widget, &enter);
    qobject_cast<QAbstractButton*>(button.Impl().widget.data())->click();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button.Impl().widget, &leave);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "click", "leave"}));

    int key = 0;
    kit::EditBox& edit = window.Get<kit::EditBox>(G("编辑框_搜索"));
    edit.On(kit::Event::KeyDown, [&](const kit::EventArgs& args) { key = args.key; });
    QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit.Impl().widget, &enterKey);
    // The Return key is expected to reach the handler as 13, not as Qt's own key code.
    EXPECT_EQ(key, 13);

    // Replacing and removing handlers.
    button.On(kit::Event::Click, {});
    // The empty handler removes the Click handler, so the explicit Raise below adds nothing and
    // seen keeps its three earlier entries.
    EXPECT_FALSE(button.HasHandler(kit::Event::Click));
    button.Raise(kit::Event::Click);
    EXPECT_EQ(seen.size(), 3u);
}

// Nothing a user presses is lost: Qt delivers the second press of a fast double-click as a double-click
// event only, so where a control gives the double-click no meaning (the effect pads) that press is a click as
// the first; where it does (a song list plays the song), it stays the double-click. A tree node's click opens
// or closes it, so there a double-click is one click. The clicks go through the window as the platform
// delivers them, so Qt itself makes the double-click.
TEST_F(KitTest, APressIsNeverLostToADoubleClick) {
    kit::Window window(SampleForm());
    window.Load();
    kit::IconList& icons = window.Get<kit::IconList>(G("图标列表框_列表"));
    icons.SetItemSize(40, 20);
    icons.AddItem();
    kit::MultiColumnList& rows = window.Get<kit::MultiColumnList>(G("超级列表框_结果"));
    rows.InsertColumn(G("歌名"), 150);
    rows.SetCellText(rows.AddRow(), 1, G("第一首"));
    kit::TreeList& tree = window.Get<kit::TreeList>(G("树形列表框_菜单"));
    tree.AddNode(0, G("默认列表"));
    // Rows and items are found where the user sees them.
    auto* treeWidget = qobject_cast<QTreeWidget*>(tree.Impl().widget.data());
    auto* rowsWidget = qobject_cast<QTreeWidget*>(rows.Impl().widget.data());
    ASSERT_NE(treeWidget, nullptr);
    ASSERT_NE(rowsWidget, nullptr);
    auto* iconWidget = dynamic_cast<QAbstractScrollArea*>(icons.Impl().widget.data());
    ASSERT_NE(iconWidget, nullptr);
    struct Case {
        const char* what;
        kit::Control* control;
        kit::Event click;
        kit::Event doubleClick;
        QWidget* target;                 // the widget that takes the mouse
        QPoint at;                       // inside target
        std::vector<std::string> plain;  // for a double-click, without a double-click handler
        std::vector<std::string> bound;  // and with one
    };
    kit::SuperButton& button = window.Get<kit::SuperButton>(G("超级按钮_播放"));
    // The button reports index 0 while item controls report 1, the first item added. The tree node
    // expects a single click in both runs.
    const Case cases[] = {
        {"super button",
         &button,
         kit::Event::Click,
         kit::Event::DoubleClick,
         button.Impl().widget.data(),
         {20, 20},
         {"click 0", "click 0"},
         {"click 0", "double 0", "click 0"}},  // a button clicks on release
        {"icon list item",
         &icons,
         kit::Event::ItemClick,
         kit::Event::ItemDoubleClick,
         iconWidget->viewport(),
         {10, 10},
         {"click 1", "click 1"},
         {"click 1", "double 1"}},
        {"list row",
         &rows,
         kit::Event::ItemClick,
         kit::Event::ItemDoubleClick,
         rowsWidget->viewport(),
         rowsWidget->visualItemRect(rowsWidget->topLevelItem(0)).center(),
         {"click 1", "click 1"},
         {"click 1", "double 1"}},
        {"tree node",
         &tree,
         kit::Event::ItemClick,
         kit::Event::ItemDoubleClick,
         treeWidget->viewport(),
         treeWidget->visualItemRect(treeWidget->topLevelItem(0)).center(),
         {"click 1"},
         {"click 1"}},
    };
    // All clicks go through the top-level window handle, so each target point is mapped from the
    // target's coordinates into the window's first.
    QWindow* handle = button.Impl().widget->window()->windowHandle();
    ASSERT_NE(handle, nullptr);
    for (const Case& c : cases) {
        for (const bool withDoubleClick : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (withDoubleClick ? " with a double-click handler" : ""));
            std::vector<std::string> seen;
            c.control->On(c.click, [&](const kit::EventArgs& a) {
                seen.push_back("click " + std::to_string(a.index));
            });
            // Clearing the double-click handler first removes the one left by the previous pass,
            // so the plain run really has none.
            c.control->On(c.doubleClick, {});
            if (withDoubleClick) {
                c.control->On(c.doubleClick, [&](const kit::EventArgs& a) {
                    seen.push_back("double " + std::to_string(a.index));
                });
            }
            const QPoint at = c.target->mapTo(c.target->window(), c.at);
            // If another widget covered this point, the clicks would land on it instead of the
            // target.
            ASSERT_EQ(c.target->window()->childAt(at), c.target) << "covered";
            QTest::mouseDClick(handle, Qt::LeftButton, {}, at);
            EXPECT_EQ(seen, withDoubleClick ? c.bound : c.plain);
            // A slow second click is a click again.
            seen.clear();
            // A single click must give exactly one click event: index 0 for the button, 1 for an
            // item.
            QTest::mouseClick(handle, Qt::LeftButton, {}, at);
            EXPECT_EQ(seen,
                      std::vector<std::string>{"click " + std::to_string(c.control == &button ? 0 : 1)});
        }
    }
}

TEST_F(KitTest, SliderRaisesChangedOnlyForTheUsersMoves) {
    kit::Window window(SampleForm());
    kit::Slider& volume = window.Get<kit::Slider>(G("滑块条_音量"));
    kit::Slider& progress = window.Get<kit::Slider>(G("滑块条_进度"));
    EXPECT_TRUE(volume.Vertical());
    EXPECT_FALSE(progress.Vertical());
    EXPECT_EQ(volume.Maximum(), 100);
    int changes = 0;
    progress.On(kit::Event::Changed, [&](const kit::EventArgs&) { ++changes; });
    // Setting position and filled value from code must not raise Changed; the count stays at 0.
    progress.SetPosition(40);
    progress.SetFilledValue(40);
    EXPECT_EQ(progress.Position(), 40);
    EXPECT_EQ(progress.FilledValue(), 40);
    EXPECT_EQ(changes, 0);
    progress.SetPosition(250);
    // 250 is above the slider's range, so the position is expected to stop at 100.
    EXPECT_EQ(progress.Position(), 100);
    // triggerAction moves the slider as a user page step would; only that move raises Changed, and
    // it lowers the position below 100.
    qobject_cast<QSlider*>(progress.Impl().widget.data())->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(changes, 1);
    EXPECT_LT(progress.Position(), 100);
}

TEST_F(KitTest, ComboBoxNumbersItemsFromOneAndSelectsNothingAtFirst) {
    kit::Window window(SampleForm());
    kit::ComboBox& combo = window.Get<kit::ComboBox>(G("组合框_通道"));
    // AddItem returns the 1-based index of the new item; the second argument is read back as
    // ItemValue.
    EXPECT_EQ(combo.AddItem(G("默认设备"), 1), 1);
    EXPECT_EQ(combo.AddItem(G("扬声器"), 2), 2);
    EXPECT_EQ(combo.ItemCount(), 2);
    EXPECT_EQ(combo.Selection(), 0);
    combo.SetSelection(2);
    EXPECT_EQ(combo.Selection(), 2);
    EXPECT_EQ(combo.ItemText(2), G("扬声器"));
    EXPECT_EQ(combo.ItemValue(2), 2);
    combo.SetSelection(3);
    // Selecting 3 with only two items is expected to clear the selection to 0 rather than keep 2.
    EXPECT_EQ(combo.Selection(), 0);
    // Index 0 and an index past the end both read as empty text.
    EXPECT_EQ(combo.ItemText(0), "");
    EXPECT_EQ(combo.ItemText(9), "");
}

TEST_F(KitTest, IconListTemplatesItemsAndHitTesting) {
    kit::Window window(SampleForm());
    window.Load();
    kit::IconList& list = window.Get<kit::IconList>(G("图标列表框_列表"));
    using EK = kit::IconList::ElementKind;
    // Templates are numbered from 1: template 1 is a 20x20 picture at (10, 8), template 2 a text
    // area 150x32 at (32, 0).
    EXPECT_EQ(list.AddElementTemplate(EK::Picture, 10, 8, 20, 20), 1);
    EXPECT_EQ(list.AddElementTemplate(EK::Text, 32, 0, 150, 32), 2);
    int l, t, w, h;
    list.ElementTemplateRect(2, l, t, w, h);
    EXPECT_EQ((std::vector<int>{l, t, w, h}), (std::vector<int>{32, 0, 150, 32}));
    EXPECT_EQ(list.ElementTemplateKind(1), EK::Picture);
    list.SetItemSize(120, 32);
    for (const std::string& name : {G("歌一"), G("歌二"), G("歌三"), G("歌四"), G("歌五")}) {
        // AddItem returns the new item's index, which goes straight to SetElementText for text
        // template 2.
        list.SetElementText(list.AddItem(), 2, name);
    }
    const std::string png = PngBytes();
    list.SetElementPicture(2, 1, png);
    EXPECT_EQ(list.ItemCount(), 5);
    EXPECT_EQ(list.ElementText(3, 2), G("歌三"));
    EXPECT_EQ(list.ElementPicture(2, 1), png);
    EXPECT_EQ(list.ElementText(9, 2), "");
    list.DeleteItem(1);
    // Deleting item 1 moves the later items down, so item 1 now holds the second song.
    EXPECT_EQ(list.ElementText(1, 2), G("歌二"));

    std::vector<int> clicked;
    list.On(kit::Event::ItemClick, [&](const kit::EventArgs& args) { clicked.push_back(args.index); });
    auto* widget = dynamic_cast<QAbstractScrollArea*>(list.Impl().widget.data());
    ASSERT_NE(widget, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 40), QPointF(5, 40), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &press);
    // Items are 32 px high, so y = 40 falls in the second row (32 to 63), and the press both
    // reports and selects item 2.
    EXPECT_EQ(clicked, std::vector<int>{2});
    EXPECT_EQ(list.Selection(), 2);
    list.ScrollTo(10);
    EXPECT_EQ(list.ScrollOffset(), 10);
    // Four rows of 32 px in a list 100 px high scroll at most 28 px.
    list.ScrollTo(500);
    EXPECT_EQ(list.ScrollOffset(), 28);
    list.SetScrollBarMode(2);
    EXPECT_EQ(list.ScrollBarMode(), 2);
    list.DeleteAllItems();
    EXPECT_EQ(list.ItemCount(), 0);
    // DeleteAllItems also resets the selection to 0.
    EXPECT_EQ(list.Selection(), 0);
}

TEST_F(KitTest, MultiColumnListColumnsRowsAndCells) {
    kit::Window window(SampleForm());
    kit::MultiColumnList& list = window.Get<kit::MultiColumnList>(G("超级列表框_结果"));
    using CK = kit::MultiColumnList::ColumnKind;
    EXPECT_EQ(list.InsertColumn(G("歌手名"), 180), 1);
    // An empty title at width 10 gives a spacer column, still numbered like the others.
    EXPECT_EQ(list.InsertColumn("", 10), 2);
    EXPECT_EQ(list.InsertColumn(G("操作"), 32, CK::Picture), 3);
    EXPECT_EQ(list.ColumnCount(), 3);
    EXPECT_EQ(list.ColumnTitle(1), G("歌手名"));
    EXPECT_EQ(list.ColumnWidth(1), 180);
    EXPECT_EQ(list.ColumnWidth(2), 10);  // a spacer keeps its narrow width
    EXPECT_EQ(list.GetColumnKind(3), CK::Picture);
    const int row = list.AddRow();
    list.SetCellText(row, 1, G("歌手"));
    const std::string png = PngBytes();
    list.SetCellPicture(row, 3, png);
    EXPECT_EQ(list.CellText(1, 1), G("歌手"));
    EXPECT_EQ(list.CellPicture(1, 3), png);
    // Row 2 does not exist yet, so its cell reads empty.
    EXPECT_EQ(list.CellText(2, 1), "");
    list.AddRow();
    list.DeleteRow(1);
    EXPECT_EQ(list.RowCount(), 1);
    // After the second row is added and row 1 is deleted, the former row 2 becomes row 1; it never
    // had a picture, so column 3 reads empty.
    EXPECT_EQ(list.CellPicture(1, 3), "");
}

TEST_F(KitTest, TreeListNumbersNodesInTheOrderAdded) {
    kit::Window window(SampleForm());
    kit::TreeList& tree = window.Get<kit::TreeList>(G("树形列表框_菜单"));
    // Nodes are numbered in the order added whatever their parent, with parent 0 meaning top
    // level; a parent that does not exist (9) returns 0.
    EXPECT_EQ(tree.AddNode(0, G("默认列表")), 1);
    EXPECT_EQ(tree.AddNode(1, ""), 2);
    EXPECT_EQ(tree.AddNode(0, G("我喜欢")), 3);
    EXPECT_EQ(tree.AddNode(3, ""), 4);
    EXPECT_EQ(tree.AddNode(9, "x"), 0);
    EXPECT_EQ(tree.NodeText(3), G("我喜欢"));
    tree.Expand(3);
    EXPECT_TRUE(tree.Expanded(3));
    // Expanding node 3 leaves node 1 unexpanded.
    EXPECT_FALSE(tree.Expanded(1));
    tree.RemoveAllNodes();
    EXPECT_EQ(tree.NodeCount(), 0);
}

TEST_F(KitTest, GroupBoxTransparencyIsClamped) {
    kit::Window window(SampleForm());
    kit::GroupBox& group = window.Get<kit::GroupBox>(G("分组框_面板"));
    group.SetTransparency(300);
    // Out-of-range values are clamped: 300 reads back as 255 and -1 as 0.
    EXPECT_EQ(group.Transparency(), 255);
    group.SetTransparency(-1);
    EXPECT_EQ(group.Transparency(), 0);
}

TEST_F(KitTest, SetParentControlKeepsTheRelativePlace) {
    kit::Window window(SampleForm());
    kit::Control& list = *window.Find(G("图标列表框_列表"));
    kit::Control& tree = *window.Find(G("树形列表框_菜单"));
    // The list is placed at top 30 before it is moved under the tree.
    list.Move(0, 30, 80, 40);
    list.SetParentControl(tree);
    EXPECT_EQ(list.Container(), G("树形列表框_菜单"));
    EXPECT_EQ(list.Impl().widget->parentWidget(), tree.Impl().widget);
    // Top() still reads 30 after the move, so the offset is kept relative to the new parent, whose
    // widget also becomes the Qt parent.
    EXPECT_EQ(list.Top(), 30);
}

TEST(PictureGroupTest, IndicesStartAtOneAfterCreate) {
    kit::PictureGroup group;
    // Add before Create returns 0; after Create, indices start at 1 and an empty picture still
    // takes a slot.
    EXPECT_EQ(group.Add("x"), 0);  // not created yet
    group.Create(32, 32);
    EXPECT_EQ(group.Add("a"), 1);
    EXPECT_EQ(group.Add(""), 2);
    EXPECT_EQ(group.Picture(1), "a");
    EXPECT_EQ(group.Picture(3), "");
    // Calling Create again empties the group and takes the new size.
    group.Create(16, 16);
    EXPECT_EQ(group.Count(), 0);
    EXPECT_EQ(group.Width(), 16);
}

}  // namespace

namespace {

TEST_F(KitTest, MultiLineEditBoxKeepsItsLinesAndTextColourAndFrameIconAreKept) {
    kit::Form form;
    form.width = 300;
    form.height = 200;
    // This test builds its own form rather than using SampleForm, so it can mark the edit box as
    // multi-line.
    kit::ControlSpec advice{kit::Kind::EditBox, G("编辑框EX5"), "", 9, 88, 280, 100, ""};
    advice.multiLine = true;
    form.controls = {advice, {kit::Kind::Label, G("标签_歌曲名"), "", 0, 0, 100, 20, ""}};
    kit::Window window(form);
    kit::EditBox& edit = window.Get<kit::EditBox>(G("编辑框EX5"));
    // The trailing "\r\n" must come back unchanged, and a multi-line box is expected to be a
    // QPlainTextEdit underneath.
    const std::string text = G("第一行\r\n第二行\r\n");
    edit.SetCaption(text);
    EXPECT_EQ(edit.Caption(), text);
    edit.SetReadOnly(true);
    EXPECT_TRUE(edit.ReadOnly());
    EXPECT_NE(qobject_cast<QPlainTextEdit*>(edit.Impl().widget.data()), nullptr);

    kit::Control& label = *window.Find(G("标签_歌曲名"));
    // The text colour reads 0 until set; once set, the value reads back unchanged and the widget's
    // WindowText palette becomes the red given here.
    EXPECT_EQ(label.TextColour(), 0u);
    label.SetTextColour(0xFFFF0000);
    EXPECT_EQ(label.TextColour(), 0xFFFF0000u);
    EXPECT_EQ(label.Impl().widget->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    const std::string icon = PngBytes(16, 16);
    window.SetFrameIcon(icon);
    EXPECT_EQ(window.FrameIcon(), icon);
    // The icon bytes read back as given, and the root widget gets a non-null window icon from
    // them.
    EXPECT_FALSE(window.Impl().root->windowIcon().isNull());
}

}  // namespace
