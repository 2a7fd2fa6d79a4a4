/*
 * Pins the text of byte counts through one table: decimal units of 1000, no decimals for KB, one
 * for MB, two from GB up, with trailing zeros dropped.
 */
#include "Ui/Framing/ByteCountFormatter.h"
#include "FramingTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

// Halves round away from zero, so 1500 reads 2 KB and -1500 reads -2 KB. 999950000 is 999.95 MB,
// which rounds to 1000.0 and therefore reads 1 GB.
TEST(ByteCountFormatter, FileStyleTable)
{
    const struct {
        qint64 bytes;
        const char* expected;
    } cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {999499, "999 KB"},
        // Rounding up to 1000 KB moves on to the next unit.
        {999500, "1 MB"},
        {1000000, "1 MB"},
        {1050000, "1.1 MB"},
        {12345678, "12.3 MB"},
        {12350000, "12.4 MB"},
        {123400000, "123.4 MB"},
        {999950000, "1 GB"},
        {1000000000, "1 GB"},
        {1500000000, "1.5 GB"},
        {1234567890, "1.23 GB"},
        {245300000000, "245.3 GB"},
        {494400000000, "494.4 GB"},
        {2000000000000, "2 TB"},
        {1005000000000000, "1.01 PB"},
        {std::numeric_limits<qint64>::max(), "9.22 EB"},
        {-1, "-1 byte"},
        {-1500, "-2 KB"},
        {std::numeric_limits<qint64>::min(), "-9.22 EB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByteCountFormatter::fileStyle(c.bytes), QString::fromUtf8(c.expected)) << "bytes " << c.bytes;
}
