// The list operations of the tree list and the multi-column list: inserting a row, root rows of a set
// height, the room a child row leaves, a node's top, and the view's scroll position with its event.
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidget>

#include "tests/platform/kit/kit_fixture.h"

namespace {

using kittest::G;
using kittest::SampleForm;

TEST(ListOperationsTest, InsertedRowsTakeTheirPlaceWithTheirPictures) {
    kit::EnsureApplication();
    kit::Window window(SampleForm());
    auto& list = window.Get<kit::MultiColumnList>(G("超级列表框_结果"));
    list.InsertColumn("a", 40);
    list.InsertColumn("b", 40, kit::MultiColumnList::ColumnKind::Picture);
    const std::string picture = kittest::PngBytes();
    struct Step {
        int before;
        const char* text;
        int expectedIndex;
    };
    // Into an empty list, before the first, in the middle, past the end (appends), before row 0 (first).
    for (const Step& s :
         {Step{1, "m", 1}, Step{1, "a", 1}, Step{2, "b", 2}, Step{9, "z", 4}, Step{0, "0", 1}}) {
        const int row = list.InsertRow(s.before);
        EXPECT_EQ(row, s.expectedIndex) << s.text;
        list.SetCellText(row, 1, s.text);
    }
    list.SetCellPicture(3, 2, picture);
    std::vector<std::string> texts;
    for (int r = 1; r <= list.RowCount(); ++r) {
        texts.push_back(list.CellText(r, 1));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "a", "b", "m", "z"}));
    EXPECT_EQ(list.CellPicture(3, 2), picture);
    list.InsertRow(1);
    EXPECT_EQ(list.CellPicture(4, 2), picture);  // the picture moves with its row
    EXPECT_EQ(list.CellPicture(1, 2), "");
}

TEST(ListOperationsTest, NodeTopsFollowRowHeightsExpansionAndScrolling) {
    kit::EnsureApplication();
    kit::Window window(SampleForm());
    ASSERT_TRUE(window.Load());
    auto& tree = window.Get<kit::TreeList>(G("树形列表框_菜单"));
    tree.Move(0, 0, 200, 100);
    kit::TreeList::RowTemplate root;
    root.height = 30;
    tree.SetRootTemplate(root);
    for (const char* text : {"one", "two", "three"}) {
        const int node = tree.AddNode(0, text);
        tree.AddNode(node, "");
    }
    int scrolled = 0;
    tree.On(kit::Event::Scrolled, [&](const kit::EventArgs&) { ++scrolled; });

    EXPECT_EQ(tree.NodeTop(1), 0);
    EXPECT_EQ(tree.NodeTop(3), 30);
    EXPECT_EQ(tree.NodeTop(5), 60);
    EXPECT_EQ(tree.NodeTop(2), -1);  // under a closed node
    EXPECT_EQ(tree.NodeTop(7), -1);

    tree.SetChildRowHeight(96);
    tree.Expand(1);
    EXPECT_EQ(tree.ChildRowHeight(), 96);
    EXPECT_EQ(tree.NodeTop(2), 30);
    EXPECT_EQ(tree.NodeTop(3), 126);
    EXPECT_EQ(tree.NodeTop(5), 156);
    tree.SetChildRowHeight(0);
    EXPECT_EQ(tree.NodeTop(3), 30);
    tree.SetChildRowHeight(96);

    // 186 px of rows in a 100 px view: scrolling keeps the tops where the content has them.
    tree.SetVerticalScroll(50);
    EXPECT_EQ(tree.VerticalScroll(), 50);
    EXPECT_EQ(scrolled, 1);
    EXPECT_EQ(tree.NodeTop(3), 126);
    tree.SetVerticalScroll(5000);
    EXPECT_EQ(tree.VerticalScroll(), 86);

    // A user's click on a row does not open it: only the program does.
    auto* widget = qobject_cast<QTreeWidget*>(tree.Impl().widget.data());
    tree.SetVerticalScroll(0);
    const QPoint at = widget->visualItemRect(widget->topLevelItem(1)).center();
    QMouseEvent press(QEvent::MouseButtonDblClick, at, widget->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &press);
    EXPECT_FALSE(tree.Expanded(3));
}

}  // namespace
