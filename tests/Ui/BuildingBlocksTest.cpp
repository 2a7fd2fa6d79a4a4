/*
 * Checks the shared drawing pieces: the fill of a capsule bar, the width of a text line, the icon
 * table, and the chips with their grid. Sizes and table entries are compared as numbers, and looks
 * are compared by rendering into images and comparing pixels, without a window on screen. The
 * tests are independent of each other. The chip tests guard two shortcuts, kept fill pictures and
 * reused chips, by comparing each with the same thing drawn from scratch.
 */
#include "Render/Icons.h"
#include "Ui/CalmLine.h"
#include "Ui/CapsuleBar.h"
#include "Ui/ChipGrid.h"
#include "Ui/ChipListView.h"
#include "Ui/MetricChip.h"
#include "Ui/Palette.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Track and expected are widths in the same unit, and fraction is the share of the track to fill.
struct FillCase {
    double track;
    double fraction;
    double expected;
};

class CapsuleFill : public testing::TestWithParam<FillCase>
{
};

// The fill is track times fraction, raised to a minimum of 6. A fraction of 0.1 on a track of 200
// gives 20, while 0.01 would give 2 and is raised to 6.
TEST_P(CapsuleFill, FillIsTheFractionOfTheTrackButNeverUnderTheMinimum)
{
    const FillCase c = GetParam();
    EXPECT_DOUBLE_EQ(CapsuleBar::fillWidth(c.track, c.fraction), c.expected);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Positive infinity yields the minimum too, not the full track, so clamping the product to the
// track would not be enough: it would turn infinity into 200.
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
    // The advance is fractional, so a hint that cut off the fraction would leave too little room
    // and fail here. The hint also has to cover the symbol and the gap, which are taken off before
    // comparing.
    EXPECT_GE(line.sizeHint().width() - CalmLine::kSymbolWidth - CalmLine::kGap, advance);
}

TEST(IconTable, EverySymbolIsWrittenOnce)
{
    // A second row for a symbol silently replaces the first: one of the two
    // icons meant for it is never shown.
    QHash<QString, int> seen;
    // Counts the raw rows, because in the finished table a repeated symbol has already collapsed
    // into one entry.
    for (const auto& [symbol, file] : Icons::rows())
        ++seen[symbol];
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " has more than one row";
    // The same rule seen from the table: any repeated row would leave it with fewer entries than
    // there are rows.
    EXPECT_EQ(Icons::table().size(), qsizetype(Icons::rows().size()));
}

TEST(IconTable, EveryMappedSymbolIsBundledAndDrawsSomething)
{
    for (auto it = Icons::table().cbegin(); it != Icons::table().cend(); ++it) {
        const QImage image = Icons::image(it.key(), 24, Qt::white);
        // Stops the test at the first missing picture, since there would be no pixels to count. A
        // picture that is merely blank is reported below and the loop goes on.
        ASSERT_FALSE(image.isNull()) << it.key().toStdString();
        // Counts pixels with any opacity at all. The threshold of 10 means that a few stray pixels
        // do not pass for an icon.
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 0;
        }
        EXPECT_GT(painted, 10) << it.key().toStdString() << " -> " << it.value().toStdString();
    }
}

TEST(IconTable, SymbolsOfOneMeaningDrawOnePictureAndOthersDoNot)
{
    // A picture stands for one thing: symbols that mean the same draw the
    // same picture, and ones that mean something else never borrow it (a
    // water drop is no rain cloud, an hourglass no row of dots).
    const auto picture = [](const char* symbol) { return Icons::image(QString::fromLatin1(symbol), 24, Qt::white); };
    const std::pair<const char*, const char*> same[] = {
        {"drop", "drop.fill"},
        {"chart.bar", "chart.bar.fill"},
        {"chart.line.uptrend.xyaxis", "chart.xyaxis.line"},
        {"creditcard", "creditcard.circle"},
        {"lock.fill", "lock.keyhole"},
        {"info", "info.circle"},
        {"square.grid.2x2", "square.grid.2x2.fill"},
    };
    for (const auto& [a, b] : same)
        EXPECT_EQ(picture(a), picture(b)) << a << " and " << b;
    const std::pair<const char*, const char*> different[] = {
        {"drop", "cloud.rain.fill"},
        {"lock.fill", "hand.raised.fill"},
        {"graduationcap.fill", "book.closed"},
        {"triangle", "chevron.up"},
        {"arrow.up.right.square", "globe"},
        {"waveform.path.ecg", "keyboard"},
        {"chevron.left.forwardslash.chevron.right", "terminal"},
        {"quote.bubble", "bubble.left.and.bubble.right"},
        {"chart.bar", "chart.line.uptrend.xyaxis"},
        {"bag", "shippingbox"},
    };
    for (const auto& [a, b] : different)
        EXPECT_NE(picture(a), picture(b)) << a << " draws what " << b << " draws";
}

} // namespace

// The chip's rounded fill is drawn from a picture made once per size and
// colour; at every scale and pixel density it must cover what filling the
// shape directly covers, corners and edges included.
TEST(MetricChipFill, LooksAsTheShapeFilledDirectly)
{
    const Palette palette = Palette::forMood(0.35, FocusState::off);
    const QSize chipSize(200, MetricChip::kHeight);
    for (const double ratio : {1.0, 2.0}) {
        for (const double scale : {1.0, 0.85, 1.3}) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", scale " << scale);
            // Room for 240 by 60 units, more than the 200 wide chip, so the area beyond its right
            // edge can be compared too. Rounding up keeps a fractional size from cutting off the
            // last row or column: at scale 0.85 and ratio 1 the canvas is 204 by 51.
            const QSize pixels(int(std::ceil(240 * scale * ratio)), int(std::ceil(60 * scale * ratio)));
            // With the pixel ratio set, a painter on the image works in logical units, so the same
            // drawing code serves both densities.
            const auto canvas = [&] {
                QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(Qt::transparent);
                return image;
            };
            QImage drawn = canvas();
            // Each round builds a new chip of the same size and colour. The canvas starts afresh
            // every time, so the image compared below is the one from the second round, drawn from
            // the kept picture.
            for (int round = 0; round < 2; ++round) { // made, then taken from the kept pictures
                MetricChip chip(QStringLiteral("cpu"), QStringLiteral("1%"), palette);
                chip.resize(chipSize);
                // Drawing over the first round would blend a translucent fill twice and make it
                // too strong.
                drawn = canvas();
                QPainter painter(&drawn);
                painter.scale(scale, scale);
                // The flags leave out the window background, which would otherwise be painted
                // behind the rounded corners and hide their transparency.
                chip.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            }
            QImage expected = canvas();
            {
                // The extra braces end this painter before the pixels are read.
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.scale(scale, scale);
                QPainterPath shape;
                shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(chipSize)), 12, 12);
                painter.fillPath(shape, palette.cardFill);
            }
            // Away from the symbol and the figure: the corners, the edges
            // and the empty right end.
            const QList<QRect> areas {QRect(0, 0, 11, 11), QRect(0, 27, 11, 11), QRect(140, 0, 100, 45)};
            int worst = 0;
            for (const QRect& area : areas) {
                // Turns the logical area into device pixels with the factors used for drawing. The
                // last area runs from 140 to 239, so at scale 1 and ratio 2 it covers columns 280
                // to 478, on both sides of the chip's right edge at 400.
                const QRect device(QPoint(int(area.left() * scale * ratio), int(area.top() * scale * ratio)),
                    QPoint(int(area.right() * scale * ratio), int(area.bottom() * scale * ratio)));
                // The upper bounds keep the reads inside the image wherever an area reaches past
                // the canvas.
                for (int y = device.top(); y <= device.bottom() && y < pixels.height(); ++y) {
                    for (int x = device.left(); x <= device.right() && x < pixels.width(); ++x) {
                        const QRgb a = drawn.pixel(x, y);
                        const QRgb b = expected.pixel(x, y);
                        // Keeps the largest difference of any channel over all three areas, so a
                        // single wrong pixel is enough to fail.
                        worst = std::max({worst, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                            std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                    }
                }
            }
            // A picture drawn at a fractional scale is resampled along the
            // antialiased edge: a few levels there, none inside.
            EXPECT_LE(worst, 10) << "worst channel difference";
        }
    }
}

TEST(ChipListView, NewFiguresForTheSameSymbolsKeepTheChipsAndLookAsAFreshGrid)
{
    const Palette palette = Palette::forMood(0.35, FocusState::off);
    // The first symbol is always cpu, so only the second one decides whether the set of symbols
    // changes.
    const auto content = [](const QString& cpu, const QString& memory, const QString& secondIcon) {
        return ChipListView::Content {QString(), {{QStringLiteral("cpu"), cpu}, {secondIcon, memory}}};
    };
    const auto picture = [](ChipListView& view) {
        // Lets pending layout work finish before measuring, so that an updated view and a fresh
        // one are both drawn in their settled state.
        QCoreApplication::sendPostedEvents();
        view.adjustSize();
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image);
        return image;
    };
    ChipListView view(QStringLiteral("YOUR MACHINE"), palette);
    view.setContent(content(QStringLiteral("8% CPU"), QStringLiteral("2 GB"), QStringLiteral("memorychip")));
    // A QPointer turns null when its grid is destroyed, which is how the end of the test sees that
    // the grid was replaced.
    const QPointer<ChipGrid> grid = view.grid();
    ASSERT_TRUE(grid);
    const QList<MetricChip*> chips = grid->findChildren<MetricChip*>();

    // The symbols stay and the texts change length, so a kept chip has to be measured again. One
    // left at its old width would show up in the comparison with the fresh view.
    const ChipListView::Content figures
        = content(QStringLiteral("57% CPU · busy"), QStringLiteral("3.1 GB"), QStringLiteral("memorychip"));
    view.setContent(figures);
    EXPECT_EQ(view.grid(), grid.data()) << "the same grid";
    EXPECT_EQ(grid->findChildren<MetricChip*>(), chips) << "the same chips";
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips[0]->text(), QStringLiteral("57% CPU · busy"));
    ChipListView fresh(QStringLiteral("YOUR MACHINE"), palette);
    fresh.setContent(figures);
    EXPECT_EQ(picture(view), picture(fresh));

    // Another symbol is another grid.
    view.setContent(content(QStringLiteral("57% CPU · busy"), QStringLiteral("3.1 GB"), QStringLiteral("wifi")));
    // No events run in between, so the old grid has to be gone by the time setContent returns. The
    // pointers in chips died with it, which is why the chips are looked up again below.
    EXPECT_TRUE(grid.isNull());
    ASSERT_NE(view.grid(), nullptr);
    EXPECT_EQ(view.grid()->findChildren<MetricChip*>().size(), 2);
}
