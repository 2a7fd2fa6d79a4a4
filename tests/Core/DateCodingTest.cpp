/*
 * Pins the conversions of DateCoding in both directions: instants to seconds counted from the
 * start of 2001 in UTC, and UUIDs to upper-case text. Input that has no meaning gives an invalid
 * date or a null UUID.
 */
#include "Core/DateCoding.h"

#include <QTimeZone>
#include <gtest/gtest.h>

TEST(DateCoding, ReferenceSecondsRoundTrip)
{
    const QDateTime ref(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_DOUBLE_EQ(DateCoding::toReferenceSeconds(ref), 0.0);
    EXPECT_DOUBLE_EQ(DateCoding::toReferenceSeconds(ref.addSecs(86400)), 86400.0);
    // Fractions survive before the reference date too: -86400.5 s is one day and 500 ms earlier.
    EXPECT_EQ(DateCoding::fromReferenceSeconds(-86400.5), ref.addMSecs(-86400500));
    EXPECT_FALSE(DateCoding::fromReferenceSeconds(std::numeric_limits<double>::infinity()).isValid());
    EXPECT_FALSE(DateCoding::fromReferenceSeconds(std::nan("")).isValid());
}

TEST(DateCoding, UuidTextIsUpperCaseWithoutBraces)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    EXPECT_EQ(DateCoding::uuidString(id), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_EQ(DateCoding::uuidFromString(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")), id);
    EXPECT_TRUE(DateCoding::uuidFromString(QStringLiteral("not a uuid")).isNull());
}
