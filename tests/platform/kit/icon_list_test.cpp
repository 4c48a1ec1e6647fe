// Icon lists as the effect board uses them: spacing between items, the hover and clicks over no item, and
// the element under the pointer reported with a right-click.
#include <QApplication>
#include <QMouseEvent>

#include "tests/platform/kit/kit_fixture.h"

namespace kittest {
namespace {

void Send(QWidget* viewport, QEvent::Type type, QPointF at, Qt::MouseButton button) {
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

TEST_F(KitTest, IconListSpacingHoverOverNoItemAndRightClickElement) {
    kit::Window window(SampleForm());
    window.Load();
    kit::IconList& list = window.Get<kit::IconList>(G("图标列表框_列表"));
    using EK = kit::IconList::ElementKind;
    list.AddElementTemplate(EK::Picture, 0, 0, 40, 20);
    list.AddElementTemplate(EK::Text, 0, 0, 40, 20);
    EXPECT_FALSE(list.ElementTemplateCentred(2));
    list.SetElementTemplateCentred(2, true);
    EXPECT_TRUE(list.ElementTemplateCentred(2));
    EXPECT_FALSE(list.ElementTemplateCentred(1));
    list.SetItemSize(40, 20);
    list.SetItemSpacing(15, 10);
    EXPECT_EQ(list.ItemSpacing(), (kit::Size{15, 10}));
    for (int i = 0; i < 4; ++i) {
        list.AddItem();
    }
    std::vector<int> hovered, clicked, rightItems, rightElements;
    list.On(kit::Event::ItemHover, [&](const kit::EventArgs& a) { hovered.push_back(a.index); });
    list.On(kit::Event::ItemClick, [&](const kit::EventArgs& a) { clicked.push_back(a.index); });
    list.On(kit::Event::ItemRightClick, [&](const kit::EventArgs& a) {
        rightItems.push_back(a.index);
        rightElements.push_back(a.column);
    });
    auto* widget = dynamic_cast<QAbstractScrollArea*>(list.Impl().widget.data());
    ASSERT_NE(widget, nullptr);
    QWidget* viewport = widget->viewport();
    // 120 px wide: two cells of 55 px across, rows of 30 px.
    Send(viewport, QEvent::MouseMove, {60, 5}, Qt::NoButton);   // item 2
    Send(viewport, QEvent::MouseMove, {45, 5}, Qt::NoButton);   // the gap right of item 1
    Send(viewport, QEvent::MouseMove, {10, 25}, Qt::NoButton);  // the gap below item 1
    Send(viewport, QEvent::MouseMove, {10, 35}, Qt::NoButton);  // item 3
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
    EXPECT_EQ(hovered, (std::vector<int>{2, 0, 0, 3, 0}));

    Send(viewport, QEvent::MouseButtonPress, {45, 5}, Qt::LeftButton);
    Send(viewport, QEvent::MouseButtonPress, {70, 35}, Qt::LeftButton);
    // A click in a gap reaches the handler as item 0, and selects nothing.
    EXPECT_EQ(clicked, (std::vector<int>{0, 4}));
    EXPECT_EQ(list.Selection(), 4);
    // Both elements cover the item; the text element lies on top.
    Send(viewport, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
    Send(viewport, QEvent::MouseButtonPress, {45, 5}, Qt::RightButton);
    EXPECT_EQ(rightItems, (std::vector<int>{1, 0}));
    EXPECT_EQ(rightElements, (std::vector<int>{2, 0}));
}

}  // namespace
}  // namespace kittest
