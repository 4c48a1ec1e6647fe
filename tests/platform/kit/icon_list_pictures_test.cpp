// Icon list pictures: a board of items that all show one picture decodes it once.
#include "tests/platform/kit/kit_fixture.h"

namespace kittest {
namespace {

TEST_F(KitTest, ItemsWithTheSamePictureShareItsDecodedPixels) {
    kit::Window window(SampleForm());
    window.Load();
    kit::IconList& list = window.Get<kit::IconList>(G("图标列表框_列表"));
    // One picture template fills the whole 100x25 cell, so each item holds exactly one element,
    // found at slot [0] of that item's entry in Impl().items.
    list.AddElementTemplate(kit::IconList::ElementKind::Picture, 0, 0, 100, 25);
    const std::string pad = PngBytes(100, 25, Qt::blue);
    const std::string other = PngBytes(100, 25, Qt::green);
    // Items are added before any picture is set. Items 1 and 2 then get the blue bytes and items 3
    // and 4 the green ones.
    for (int i = 0; i < 4; ++i) {
        list.AddItem();
    }
    list.SetElementPicture(1, 1, pad);
    list.SetElementPicture(2, 1, pad);
    list.SetElementPicture(3, 1, other);
    list.SetElementPicture(4, 1, other);

    const auto& items = list.Impl().items;
    const struct {
        int item;
        const std::string& bytes;
        QColor colour;
    } cases[] = {{1, pad, Qt::blue}, {2, pad, Qt::blue}, {3, other, Qt::green}, {4, other, Qt::green}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(list.ElementPicture(c.item, 1), c.bytes);
        // Items are numbered from 1 in the list's calls but from 0 in Impl().items, so item c.item
        // sits at index c.item - 1.
        const QPixmap& pixmap = items[c.item - 1][0].pixmap;
        ASSERT_FALSE(pixmap.isNull());
        // The point (50, 12) lies inside the 100x25 image, near its middle.
        EXPECT_EQ(pixmap.toImage().pixelColor(50, 12), c.colour);
    }
    // One decoded picture per distinct picture, not per item.
    EXPECT_EQ(items[1][0].pixmap.cacheKey(), items[0][0].pixmap.cacheKey());
    EXPECT_EQ(items[3][0].pixmap.cacheKey(), items[2][0].pixmap.cacheKey());
    // Different bytes must still decode to different pixmaps, so items 2 and 3 keep distinct cache
    // keys.
    EXPECT_NE(items[2][0].pixmap.cacheKey(), items[1][0].pixmap.cacheKey());
}

}  // namespace
}  // namespace kittest
