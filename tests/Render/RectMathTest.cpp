// The written-out rectangle arithmetic must agree with Qt's wherever the
// compositor relies on it: the pixels two rectangles share, the box around
// them and whether one holds the other.
#include "Render/RectMath.h"

#include <gtest/gtest.h>

TEST(RectMath, AgreesWithQtOnSharedPixelsBoxesAndHolding)
{
    struct Case {
        const char* name;
        QRect a;
        QRect b;
    };
    const Case cases[] = {
        {"overlapping", QRect(0, 0, 64, 64), QRect(40, 20, 64, 64)},
        {"one inside the other", QRect(0, 0, 64, 64), QRect(10, 10, 5, 5)},
        {"the same", QRect(3, 4, 5, 6), QRect(3, 4, 5, 6)},
        {"touching edges share nothing", QRect(0, 0, 10, 10), QRect(10, 0, 10, 10)},
        {"one pixel shared at a corner", QRect(0, 0, 10, 10), QRect(9, 9, 10, 10)},
        {"apart", QRect(0, 0, 10, 10), QRect(50, 50, 10, 10)},
        {"left of the origin", QRect(-30, -20, 25, 40), QRect(-10, -5, 64, 64)},
        {"a single row across a column", QRect(0, 7, 100, 1), QRect(50, 0, 1, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [a, b] : {std::pair(c.a, c.b), std::pair(c.b, c.a)}) {
            const QRect ours = RectMath::intersected(a, b);
            const QRect theirs = a & b;
            EXPECT_EQ(ours.isEmpty(), theirs.isEmpty());
            if (!theirs.isEmpty()) {
                EXPECT_EQ(ours, theirs);
            }
            EXPECT_EQ(RectMath::united(a, b), a | b);
            EXPECT_EQ(RectMath::holds(a, b), a.contains(b));
        }
    }
    // An empty side leaves the other as it is.
    EXPECT_EQ(RectMath::united(QRect(), QRect(2, 3, 4, 5)), QRect(2, 3, 4, 5));
    EXPECT_EQ(RectMath::united(QRect(2, 3, 4, 5), QRect()), QRect(2, 3, 4, 5));
    EXPECT_TRUE(RectMath::intersected(QRect(), QRect(0, 0, 9, 9)).isEmpty());
}
