/*
 * Checks that joining puts a spaced middle dot between the parts that have text and nowhere else.
 */
#include "Ui/Framing/InlineSeparator.h"

#include <gtest/gtest.h>

TEST(InlineSeparator, JoinsOnlyThePartsGiven)
{
    struct Case {
        const char* name;
        QStringList parts;
        QString joined;
    };
    // Empty parts drop out before joining, so a, empty, c yields one dot instead of two in a row,
    // and a missing first or last part leaves no dangling dot.
    const Case cases[] = {
        {"two parts", {QStringLiteral("Artist"), QStringLiteral("Album")}, QStringLiteral("Artist \u00B7 Album")},
        {"three parts", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
            QStringLiteral("a \u00B7 b \u00B7 c")},
        {"first missing", {QString(), QStringLiteral("Album")}, QStringLiteral("Album")},
        {"last missing", {QStringLiteral("Artist"), QString()}, QStringLiteral("Artist")},
        {"one in the middle missing", {QStringLiteral("a"), QString(), QStringLiteral("c")},
            QStringLiteral("a \u00B7 c")},
        {"all missing", {QString(), QString()}, QString()},
        {"nothing", {}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InlineSeparator::join(c.parts), c.joined) << c.name;
    // The separator carries its own spaces on both sides.
    EXPECT_EQ(InlineSeparator::text(), QStringLiteral(" \u00B7 "));
}
