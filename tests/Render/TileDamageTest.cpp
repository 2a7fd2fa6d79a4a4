// Damage binned into tiles: boxes of their own per tile, joined along
// rows, and regrouped into few rectangles of exactly a region's pixels.
#include "Render/TileDamage.h"

#include <QRegion>
#include <gtest/gtest.h>
#include <vector>

// The expected rectangles rest on 64-pixel tiles. Each tile keeps the bounding box of what was
// added in it, so specks at (3,3) and (40,50) give x 3 to 41 and y 3 to 51, a 39 by 49 box.
// Neighbours in a row may then be joined, which can take in pixels nobody added: boxes 40 high
// starting at y 10 and y 12 become one box 42 high.
TEST(TileDamage, ChangesAreBinnedIntoTilesOfTheirOwn)
{
    struct Case {
        const char* name;
        std::vector<QRect> added;
        std::vector<QRect> drawn;
    };
    const Case cases[] = {
        {"two specks far apart stay two small boxes", {QRect(3, 3, 4, 4), QRect(300, 100, 2, 2)},
            {QRect(3, 3, 4, 4), QRect(300, 100, 2, 2)}},
        {"two specks in one tile share its box", {QRect(3, 3, 4, 4), QRect(40, 50, 2, 2)}, {QRect(3, 3, 39, 49)}},
        {"a wide change is whole tiles joined along each row", {QRect(0, 0, 200, 70)},
            {QRect(0, 0, 200, 64), QRect(0, 64, 200, 6)}},
        {"cut to the frame", {QRect(-10, -10, 20, 20)}, {QRect(0, 0, 10, 10)}},
        {"boxes meeting at a tile edge at about one height are drawn as one",
            {QRect(40, 10, 24, 40), QRect(64, 12, 20, 40)}, {QRect(40, 10, 44, 42)}},
        {"boxes meeting at a tile edge at other heights stay apart", {QRect(40, 0, 24, 10), QRect(64, 40, 20, 10)},
            {QRect(40, 0, 24, 10), QRect(64, 40, 20, 10)}},
    };
    for (const Case& c : cases) {
        // A fresh frame per case, so that no box carries over from the case before.
        TileDamage damage(QRect(0, 0, 400, 200));
        for (const QRect& rect : c.added)
            damage.add(rect);
        // Vectors compare element by element, so the order counts too: upper tile rows come first.
        EXPECT_EQ(damage.rects(), c.drawn) << c.name;
    }
    TileDamage none(QRect(0, 0, 400, 200));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(none.rects().empty());
}

// The reference region is built by adding one rectangle at a time, whatever way unite() takes. No
// frame is passed in, so the rectangle starting at x = -4 must come through uncut, and the
// one-pixel box lying inside a larger one must change nothing.
TEST(TileDamage, UnitingRectanglesCoversExactlyTheirPixels)
{
    const std::vector<std::vector<QRect>> cases = {
        {},
        {QRect(5, 5, 10, 10)},
        {QRect(0, 0, 10, 10), QRect(5, 5, 10, 10), QRect(100, 0, 3, 300)},
        {QRect(0, 0, 64, 64), QRect(64, 0, 64, 20), QRect(0, 64, 128, 64), QRect(10, 10, 1, 1), QRect(-4, 30, 8, 2)},
    };
    for (const auto& rects : cases) {
        QRegion expected;
        for (const QRect& rect : rects)
            expected += rect;
        EXPECT_EQ(TileDamage::unite(rects), expected) << rects.size() << " rectangles";
    }
    // A busy frame: every other tile of a row changed, in each row.
    TileDamage busy(QRect(0, 0, 1920, 1080));
    // Odd rows start one tile further right, giving a checkerboard whose boxes never touch. 17
    // rows of 15 boxes make 255.
    for (int y = 0; y < 1080; y += 64) {
        for (int x = (y / 64) % 2 * 64; x < 1920; x += 128)
            busy.add(QRect(x + 3, y + 5, 40, 30));
    }
    QRegion expected;
    for (const QRect& rect : busy.rects())
        expected += rect;
    // region() and rects() must describe the same pixels, since a caller may use either.
    EXPECT_EQ(busy.region(), expected);
    // With 255 separate boxes, a count above 200 shows that the case really is a fragmented one.
    EXPECT_GT(busy.region().rectCount(), 200);
}

// Unlike rects(), regroup() may not add a pixel to save a rectangle. Joining the two boxes of 24
// by 40 and 20 by 40 into one of 44 by 42 would cover 1848 pixels instead of 1760, so they have to
// stay two.
TEST(TileDamage, ARegionIsRegroupedIntoFewRectanglesOfExactlyItsPixels)
{
    const QRect bounds(0, 0, 400, 200);
    struct Case {
        const char* name;
        std::vector<QRect> boxes; // united into the region handed over
        // An upper limit: a result with fewer rectangles passes as long as the pixel checks below
        // hold.
        size_t mostRectangles;
    };
    const Case cases[] = {
        // As a region these are cut into a band wherever any of them starts
        // or ends: 7 bands of up to 4 pieces.
        {"a row of partly changed tiles, one box each",
            {QRect(3, 3, 40, 30), QRect(70, 10, 50, 50), QRect(130, 0, 60, 64), QRect(200, 20, 10, 5)}, 4},
        {"whole tiles of a row and the next are two rectangles", {QRect(0, 0, 256, 128)}, 2},
        {"an L inside one tile keeps its pieces", {QRect(0, 0, 40, 10), QRect(0, 10, 10, 30)}, 2},
        {"boxes of neighbouring tiles at about one height stay apart", {QRect(40, 10, 24, 40), QRect(64, 12, 20, 40)},
            2},
        {"cut to the bounds", {QRect(-10, -10, 20, 20), QRect(390, 130, 30, 30)}, 2},
        {"nothing", {}, 0},
    };
    for (const Case& c : cases) {
        const QRegion region = TileDamage::unite(c.boxes);
        const std::vector<QRect> rects = TileDamage::regroup(region, bounds);
        EXPECT_LE(rects.size(), c.mostRectangles) << c.name;
        // Exactly the region's pixels, each once.
        QRegion covered;
        // Adding to a QRegion swallows overlaps, so the covered region alone can't show a pixel
        // handed out twice. The summed areas can.
        qint64 area = 0;
        for (const QRect& rect : rects) {
            covered += rect;
            area += qint64(rect.width()) * rect.height();
        }
        EXPECT_EQ(covered, region & bounds) << c.name;
        qint64 expected = 0;
        // The rectangles of a QRegion don't overlap, so their areas add up to its exact pixel
        // count.
        for (const QRect& rect : region& bounds)
            expected += qint64(rect.width()) * rect.height();
        EXPECT_EQ(area, expected) << c.name << ": rectangles overlap";
    }
}

// Here unchanged pixels may be included to keep the count low, the reverse of regroup(). The
// limits follow from bands 64 pixels high: the box at y 60 to 69 lies in two bands and the one at
// y 120 to 189 in two, which allows four rectangles.
TEST(TileDamagePresentation, FewRectanglesCoverEveryChangedPixel)
{
    struct Case {
        const char* name;
        std::vector<QRect> rects;
        int atMost; // rectangles handed over
    };
    const Case cases[] = {
        {"nothing", {}, 0},
        {"one small box", {QRect(10, 10, 5, 5)}, 1},
        {"specks close together in one band", {QRect(3, 2, 2, 2), QRect(100, 40, 3, 3), QRect(300, 60, 1, 1)}, 1},
        {"specks far apart in one band stay apart", {QRect(3, 2, 2, 2), QRect(900, 40, 3, 3)}, 2},
        {"a column of boxes down the screen",
            {QRect(100, 0, 20, 20), QRect(100, 70, 20, 20), QRect(100, 140, 20, 20), QRect(100, 210, 20, 20)}, 4},
        {"snow: a speck in every tile of a screen", {}, 17},
        {"boxes reaching across band edges", {QRect(0, 60, 50, 10), QRect(500, 120, 10, 70)}, 4},
    };
    for (Case c : cases) {
        // The snow case is filled in here, and its limit of 17 tells it from the empty "nothing"
        // case. A 1920 by 1080 screen has 17 rows of 30 tiles, so 510 specks must come down to one
        // rectangle per row. The loop takes each case by value because the list is changed.
        if (c.rects.empty() && c.atMost == 17) {
            for (int y = 0; y < 1080; y += 64)
                for (int x = 0; x < 1920; x += 64)
                    c.rects.push_back(QRect(x + 7, y + 9, 3, 4));
        }
        const QRegion damage = TileDamage::unite(c.rects);
        const QRegion shown = TileDamage::presentation(damage);
        EXPECT_TRUE((damage - shown).isEmpty()) << c.name << ": a changed pixel is left out";
        EXPECT_LE(shown.rectCount(), c.atMost) << c.name;
        // Only the outer bounds are checked, as gaps between joined specks may be shown. Empty
        // damage is let through separately because a null rectangle doesn't contain even another
        // null one.
        EXPECT_TRUE(damage.boundingRect().contains(shown.boundingRect()) || damage.isEmpty())
            << c.name << ": shows pixels beyond what changed";
    }
}
