#include "Render/Icons.h"
#include "Ui/CalmLine.h"
#include "Ui/CapsuleBar.h"

#include <QFontMetricsF>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct FillCase {
    double track;
    double fraction;
    double expected;
};

class CapsuleFill : public testing::TestWithParam<FillCase>
{
};

TEST_P(CapsuleFill, FillIsTheFractionOfTheTrackButNeverUnderTheMinimum)
{
    const FillCase c = GetParam();
    EXPECT_DOUBLE_EQ(CapsuleBar::fillWidth(c.track, c.fraction), c.expected);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Widths, CapsuleFill,
    testing::Values(FillCase {200, 1.0, 200}, FillCase {200, 0.1, 20}, FillCase {200, 0.01, 6}, FillCase {200, 0.0, 6},
        // A quotient without a value (a scale of zero upstream) keeps the
        // layout finite.
        FillCase {200, nan, 6}, FillCase {200, inf, 6}, FillCase {200, -inf, 6}));

TEST(CalmLineSize, IdealWidthFitsTheTextWithoutEliding)
{
    CalmLine line(Palette {});
    const QString text = QStringLiteral("Weather will appear with location");
    line.setContent({text, QStringLiteral("cloud.sun"), std::nullopt});
    const double advance = QFontMetricsF(CalmLine::textFont()).horizontalAdvance(text);
    EXPECT_GE(line.sizeHint().width() - CalmLine::kSymbolWidth - CalmLine::kGap, advance);
}

TEST(IconTable, EverySymbolIsWrittenOnce)
{
    // A second row for a symbol silently replaces the first: one of the two
    // icons meant for it is never shown.
    QHash<QString, int> seen;
    for (const auto& [symbol, file] : Icons::rows())
        ++seen[symbol];
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " has more than one row";
    EXPECT_EQ(Icons::table().size(), qsizetype(Icons::rows().size()));
}

TEST(IconTable, EveryMappedSymbolIsBundledAndDrawsSomething)
{
    for (auto it = Icons::table().cbegin(); it != Icons::table().cend(); ++it) {
        const QImage image = Icons::image(it.key(), 24, Qt::white);
        ASSERT_FALSE(image.isNull()) << it.key().toStdString();
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 0;
        }
        EXPECT_GT(painted, 10) << it.key().toStdString() << " -> " << it.value().toStdString();
    }
}

} // namespace
