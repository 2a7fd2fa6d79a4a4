/*
 * Draws the day card with a QPainter in the card's own units, 540 by 675. paint() lays down the
 * background, then measures the blocks before drawing them, because the leftover height decides
 * where the first one starts. It then moves a single y position down the card, so each height
 * measured up front must match the steps taken while drawing. The wording and choice of figures
 * come from focusLine(), tiles() and compact(), and the returned layout reports where the blocks
 * landed.
 */
#include "Features/Connected/DayCardPainter.h"

#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "Ui/ColorHelpers.h"
#include "Ui/Framing/StatFraming.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgRenderer>
#include <cmath>

namespace {

// The side insets leave 460 of the 540 units for content; the row and tile widths below are worked
// out from that.
constexpr double kInsetX = 40;
constexpr double kInsetTop = 36;
constexpr double kInsetBottom = 30;

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

// A palette meant for dark text gets a dark card background instead of its own colours, so its
// accent is mixed with some white to stand out there.
QColor cardAccent(const Palette& palette)
{
    return palette.hasDarkText() ? ColorHelpers::mix(palette.accent, Qt::white, 0.25) : palette.accent;
}

QFont rounded(double size, QFont::Weight weight = QFont::Normal)
{
    return Fonts::font(size, weight, Fonts::Design::rounded);
}

QFont tracked(double size, QFont::Weight weight, double tracking)
{
    QFont font = rounded(size, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

double lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

// Paints back to front: base gradient, two corner glows, ellipse outline, dot, then grain over
// everything. The order matters because the later layers are translucent and tint what is already
// there.
void paintBackground(QPainter& painter, const Palette& palette)
{
    const QRectF card(0, 0, DayCardPainter::kWidth, DayCardPainter::kHeight);
    QLinearGradient base(card.topLeft(), card.bottomLeft());
    if (palette.hasDarkText()) {
        base.setColorAt(0, QColor::fromRgbF(0.09f, 0.08f, 0.16f));
        base.setColorAt(1, QColor::fromRgbF(0.03f, 0.03f, 0.07f));
    } else {
        base.setColorAt(0, ColorHelpers::mix(palette.top, Qt::black, 0.1));
        base.setColorAt(1, ColorHelpers::mix(palette.bottom, Qt::black, 0.2));
    }
    painter.fillRect(card, base);

    const QColor accent = cardAccent(palette);
    // The glow is centred on the corner itself, so only a quarter of its circle falls on the card.
    // It drops quickly to 0.08 by 235 units and reaches zero at 470, which leaves no visible rim.
    QRadialGradient glow(card.topRight(), 470);
    glow.setColorAt(0, ColorHelpers::withAlpha(accent, 0.38));
    glow.setColorAt(0.5, ColorHelpers::withAlpha(accent, 0.08));
    glow.setColorAt(1, ColorHelpers::withAlpha(accent, 0));
    painter.fillRect(card, glow);
    const QColor violet = QColor::fromRgbF(0.45f, 0.35f, 0.95f);
    QRadialGradient corner(card.bottomLeft(), 430);
    corner.setColorAt(0, ColorHelpers::withAlpha(violet, 0.3));
    corner.setColorAt(0.5, ColorHelpers::withAlpha(violet, 0.06));
    corner.setColorAt(1, ColorHelpers::withAlpha(violet, 0));
    painter.fillRect(card, corner);

    // The move and the tilt are undone by the restore below; otherwise the dot and the grain would
    // be shifted and rotated too. The ellipse reaches past the right edge and relies on the clip
    // that paint() sets.
    painter.save();
    painter.translate(card.center() + QPointF(230, -210));
    painter.rotate(-18);
    painter.setPen(QPen(white(0.07), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), 260, 150);
    painter.restore();

    // This offset puts the dot on the outline of the tilted ellipse above, near its upper left.
    // Changing the ellipse's centre, radii or angle means working out the offset again.
    const QPointF dot = card.center() + QPointF(102, -317);
    QRadialGradient shadow(dot, 12.5);
    shadow.setColorAt(0, ColorHelpers::withAlpha(accent, 0.6));
    shadow.setColorAt(1, ColorHelpers::withAlpha(accent, 0));
    // The square reaches 13 units from the dot while the gradient is fully transparent at 12.5, so
    // its corners do not show.
    painter.fillRect(QRectF(dot - QPointF(13, 13), QSizeF(26, 26)), shadow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorHelpers::withAlpha(accent, 0.9));
    painter.drawEllipse(dot, 4.5, 4.5);

    painter.save();
    painter.setOpacity(0.55);
    // Halving the brush makes the 96-pixel texture repeat every 48 units. On a painter scaled by
    // two, as in the export, one texture pixel then covers exactly one picture pixel and the grain
    // stays sharp.
    QTransform scale;
    scale.scale(0.5, 0.5);
    QBrush grainBrush(DayCardPainter::grain());
    grainBrush.setTransform(scale);
    painter.fillRect(card, grainBrush);
    painter.restore();
}

} // namespace

// The texture is built on first use and kept for the whole run. The seed is fixed, so each run
// gives the same grain and two renders of one day do not differ by noise.
const QImage& DayCardPainter::grain()
{
    static const QImage image = [] {
        QImage bitmap(96, 96, QImage::Format_ARGB32);
        // The state must not start at zero: shifts and exclusive-ors of zero stay zero, and the
        // texture would be flat.
        quint32 state = 2654435769u;
        for (int y = 0; y < 96; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
            for (int x = 0; x < 96; ++x) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                const int grey = int(state & 0xff);
                // The grey may exceed the alpha because this format is not premultiplied. With
                // alpha 14 of 255 and the 0.55 opacity used when painting, the grain covers about
                // 3 percent.
                line[x] = qRgba(grey, grey, grey, 14);
            }
        }
        return bitmap;
    }();
    return image;
}

// Values below 10000 are written in full with the locale's grouping; from there on they become
// thousands with one decimal, so 12345 gives "12.3k". That short form uses a point in every
// locale.
QString DayCardPainter::compact(qint64 value)
{
    if (value >= 10000)
        return QString::asprintf("%.1fk", double(value) / 1000);
    return QLocale().toString(value);
}

// Joins the parts that are known and returns an empty string when there are none, which makes
// paint() drop the line and its height. A longest focus of exactly 300 seconds is still left out.
QString DayCardPainter::focusLine(const DayCardData& data, const FramingSettings& framing)
{
    QStringList parts;
    if (data.firstActive)
        parts.append(QStringLiteral("Started at ") + StatFraming::clockTime(*data.firstActive, framing));
    if (data.longestFocusSeconds > 300) {
        QString part = QStringLiteral("longest focus ") + StatFraming::duration(data.longestFocusSeconds);
        if (data.longestFocusApp)
            part += QStringLiteral(" in ") + *data.longestFocusApp;
        // Without a start time this part opens the sentence, so it needs the capital letter.
        if (parts.isEmpty())
            part[0] = part[0].toUpper();
        parts.append(part);
    }
    return parts.join(QStringLiteral(", "));
}

// The order is the priority, since only the first three are kept. App switches are added even at
// zero, so the list has one to three tiles; the first-active tile shows only when keystrokes or
// mouse travel is missing.
QList<DayCardPainter::Tile> DayCardPainter::tiles(const DayCardData& data, const FramingSettings& framing)
{
    QList<Tile> list;
    list.append(
        {QStringLiteral("arrow.left.arrow.right"), QString::number(data.appSwitches), QStringLiteral("app switches")});
    if (data.keystrokes >= 1)
        list.append({QStringLiteral("keyboard"), compact(data.keystrokes), QStringLiteral("keystrokes")});
    if (data.mouseMeters > 1)
        list.append({QStringLiteral("cursorarrow.motionlines"), StatFraming::distance(data.mouseMeters, framing),
            QStringLiteral("mouse travel")});
    if (data.firstActive)
        list.append({QStringLiteral("sunrise"), StatFraming::clockTime(*data.firstActive, framing),
            QStringLiteral("first active")});
    return list.mid(0, 3);
}

// Works in unscaled card units from the painter's current origin, so a caller wanting a larger
// picture scales the painter first. The returned rectangles are in the same units. The outer save
// and restore give the caller back its clip, hints, pen and font.
DayCardPainter::Layout DayCardPainter::paint(
    QPainter& painter, const DayCardData& data, Options options, const FramingSettings& framing)
{
    Layout layout;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Cuts off the decorations that reach beyond the card, and any content too tall for it.
    painter.setClipRect(QRectF(0, 0, kWidth, kHeight));
    paintBackground(painter, data.palette);

    const QColor accent = cardAccent(data.palette);
    const double left = kInsetX;
    const double width = kWidth - 2 * kInsetX;

    // Header.
    const double headerHeight = 26;
    QSvgRenderer logo(QStringLiteral(":/icons/app-logo.svg"));
    {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(left, kInsetTop, 26, 26), 6, 6);
        painter.save();
        // Intersecting keeps the card's clip in force; the restore then removes the rounded logo
        // corners from the clip before the text is drawn.
        painter.setClipPath(clip, Qt::IntersectClip);
        logo.render(&painter, QRectF(left, kInsetTop, 26, 26));
        painter.restore();
    }
    painter.setFont(rounded(16, QFont::DemiBold));
    painter.setPen(white(0.9));
    painter.drawText(
        QRectF(left + 35, kInsetTop, 200, headerHeight), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kivo"));
    painter.setFont(rounded(14, QFont::Medium));
    painter.setPen(white(0.55));
    painter.drawText(QRectF(left, kInsetTop, width, headerHeight), Qt::AlignRight | Qt::AlignVCenter,
        QLocale().toString(data.date, QStringLiteral("ddd, MMMM d")));

    // Heights of the lower parts, bottom up.
    const QString focus = focusLine(data, framing);
    const QFont eyebrowFont = tracked(13, QFont::DemiBold, 2);
    const QFont bigFont = Fonts::withMonospacedDigits(rounded(76, QFont::Thin));
    const QFont subtitleFont = rounded(17, QFont::Light);
    const QFont focusFont = rounded(14);
    // Three text lines with gaps of 6, and a gap of 12 before the optional focus line. The drawing
    // below steps by the same amounts.
    double heroHeight = lineHeight(eyebrowFont) + 6 + lineHeight(bigFont) + 6 + lineHeight(subtitleFont);
    if (!focus.isEmpty())
        heroHeight += 6 + 6 + lineHeight(focusFont);
    const bool pill = options.showWeather && data.weatherText;
    // The 16 is the space above and below the text together; it must be zero without a pill
    // because the value is not added to the total then.
    const double pillHeight = pill ? lineHeight(rounded(13.5, QFont::Medium)) + 16 : 0;
    const bool apps = options.showApps && !data.apps.isEmpty();
    // Each row takes a gap of 12 and a height of 28, so three apps add 120 to the title line. The
    // row loop advances by the same two numbers.
    const double appsHeight = apps ? lineHeight(tracked(11, QFont::DemiBold, 1.5)) + data.apps.size() * (28 + 12) : 0;
    const QList<Tile> tileList = tiles(data, framing);
    // Counts 28 for the padding at top and bottom, 16 for the icon and two gaps of 6 around the
    // value line.
    const double tileHeight = 28 + 16 + 6 + lineHeight(rounded(20, QFont::Medium)) + 6 + lineHeight(rounded(11.5));
    const double footerHeight = lineHeight(rounded(12));

    const double bottom = kHeight - kInsetBottom;
    const double fixed = heroHeight + (pill ? 18 + pillHeight : 0) + appsHeight + tileHeight + 22 + footerHeight;
    // The room between header and bottom inset is 645 - 62 = 583 units. If the blocks need 500, 83
    // are free. When they need more, the result stays at zero, so the blocks run on downward
    // instead of moving up into the header.
    const double free = std::max(0.0, bottom - (kInsetTop + headerHeight) - fixed);
    // With apps the free height is split between the gap above the headline and the gap below the
    // app list. Without them there is one gap, which pushes the headline down towards the stats.
    const double spacer = apps ? free / 2 : free;

    double y = kInsetTop + headerHeight + spacer;
    layout.hero = QRectF(left, y, width, heroHeight);
    painter.setFont(eyebrowFont);
    painter.setPen(ColorHelpers::withAlpha(accent, 0.95));
    painter.drawText(QRectF(left, y, width, lineHeight(eyebrowFont)), Qt::AlignLeft | Qt::AlignVCenter,
        (QStringLiteral("My ") + QLocale().toString(data.date, QStringLiteral("dddd"))).toUpper());
    y += lineHeight(eyebrowFont) + 6;
    // Under a minute there is no useful duration to show, so both the figure and the line beneath
    // it switch to the fresh-start wording.
    const bool active = data.activeSeconds >= 60;
    QFont big = bigFont;
    const QString figure = active ? StatFraming::duration(data.activeSeconds) : QStringLiteral("Fresh start");
    const double figureWidth = QFontMetricsF(big).horizontalAdvance(figure);
    // Scales the figure to the content width but not below 0.6 of its size: 575 units of text in
    // 460 gives 0.8, so a 76-pixel font becomes 60 after truncation. This needs a font sized in
    // pixels, as pixelSize() is -1 for one sized in points.
    if (figureWidth > width)
        big.setPixelSize(std::max(1, int(big.pixelSize() * std::max(0.6, width / figureWidth))));
    painter.setFont(big);
    painter.setPen(white(1));
    // The row keeps the height of the unshrunk font, so the lines below stay where the measured
    // height expects them.
    painter.drawText(QRectF(left, y, width, lineHeight(bigFont)), Qt::AlignLeft | Qt::AlignVCenter, figure);
    y += lineHeight(bigFont) + 6;
    painter.setFont(subtitleFont);
    painter.setPen(white(0.7));
    painter.drawText(QRectF(left, y, width, lineHeight(subtitleFont)), Qt::AlignLeft | Qt::AlignVCenter,
        active ? QStringLiteral("active on my computer today") : QStringLiteral("the day is just beginning"));
    y += lineHeight(subtitleFont);
    if (!focus.isEmpty()) {
        y += 12;
        painter.setFont(focusFont);
        painter.setPen(white(0.5));
        painter.drawText(QRectF(left, y, width, lineHeight(focusFont)), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(focusFont).elidedText(focus, Qt::ElideRight, width));
        y += lineHeight(focusFont);
    }

    if (pill) {
        y += 18;
        const QFont pillFont = rounded(13.5, QFont::Medium);
        const double textWidth = QFontMetricsF(pillFont).horizontalAdvance(*data.weatherText);
        const QRectF rect(left, y, std::min(width, 14 + 14 + 8 + textWidth + 14), pillHeight);
        QPainterPath capsule;
        capsule.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
        painter.fillPath(capsule, white(0.08));
        painter.setPen(QPen(white(0.08), 0.5));
        painter.setBrush(Qt::NoBrush);
        // Pulling the outline in by half its 0.5 width keeps the whole stroke inside the filled
        // capsule.
        painter.drawRoundedRect(rect.adjusted(0.25, 0.25, -0.25, -0.25), rect.height() / 2, rect.height() / 2);
        Icons::paint(painter, QRectF(rect.left() + 14, rect.center().y() - 8, 16, 16),
            data.weatherSymbol.value_or(QStringLiteral("cloud.sun.fill")), white(0.9));
        painter.setFont(pillFont);
        painter.setPen(white(0.82));
        painter.drawText(QRectF(rect.left() + 38, rect.top(), rect.width() - 52, rect.height()),
            Qt::AlignLeft | Qt::AlignVCenter, *data.weatherText);
        layout.weatherPill = rect;
        y += pillHeight;
    }

    if (apps) {
        const QFont titleFont = tracked(11, QFont::DemiBold, 1.5);
        const double top = y;
        painter.setFont(titleFont);
        painter.setPen(white(0.42));
        painter.drawText(QRectF(left, y, width, lineHeight(titleFont)), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("WHERE MY TIME WENT"));
        y += lineHeight(titleFont);
        // The list arrives ranked by use, so the first app sets the full bar length. The floor of
        // one second avoids dividing by zero when nothing has been counted yet.
        const double reference = std::max(data.apps.first().seconds, 1.0);
        for (const DayCardData::App& app : data.apps) {
            y += 12;
            const QRectF icon(left, y, 28, 28);
            if (!app.icon.isNull()) {
                painter.drawImage(icon, app.icon);
            } else {
                QPainterPath tile;
                tile.addRoundedRect(icon, 7, 7);
                painter.fillPath(tile, white(0.12));
            }
            painter.setFont(rounded(15, QFont::Medium));
            painter.setPen(white(0.9));
            painter.drawText(QRectF(left + 40, y, 130, 28), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(rounded(15, QFont::Medium)).elidedText(app.name, Qt::ElideRight, 130));
            // The bar gets what the fixed columns leave: 460 less 40, 130, 12, 12 and 62 is 204
            // units. Starting 10 below the row's top centres its 8 units in the 28.
            const QRectF track(left + 40 + 130 + 12, y + 10, width - 40 - 130 - 12 - 12 - 62, 8);
            QPainterPath trackPath;
            trackPath.addRoundedRect(track, 4, 4);
            painter.fillPath(trackPath, white(0.07));
            // An app used a quarter as long as the first fills 51 of the 204 units. The minimum of
            // 8 equals the bar's height, so even a tiny share shows as a full round dot.
            const double fill = std::max(8.0, std::min(1.0, app.seconds / reference) * track.width());
            QPainterPath bar;
            bar.addRoundedRect(QRectF(track.left(), track.top(), fill, 8), 4, 4);
            painter.fillPath(bar, ColorHelpers::withAlpha(accent, 0.85));
            painter.setFont(Fonts::withMonospacedDigits(rounded(13.5)));
            painter.setPen(white(0.65));
            painter.drawText(QRectF(left + width - 62, y, 62, 28), Qt::AlignRight | Qt::AlignVCenter,
                StatFraming::duration(app.seconds));
            y += 28;
        }
        layout.appsBlock = QRectF(left, top, width, y - top);
        // This is the second half of the free height. It is added after the block is recorded, so
        // the reported rectangle ends at the last row.
        y += spacer;
    }

    // Stats row.
    const double tileWidth = (width - 10 * (tileList.size() - 1)) / std::max<qsizetype>(tileList.size(), 1);
    layout.stats = QRectF(left, y, width, tileHeight);
    layout.tiles = int(tileList.size());
    for (qsizetype i = 0; i < tileList.size(); ++i) {
        const QRectF rect(left + i * (tileWidth + 10), y, tileWidth, tileHeight);
        QPainterPath tile;
        tile.addRoundedRect(rect, 16, 16);
        painter.fillPath(tile, white(0.06));
        painter.setPen(QPen(white(0.07), 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect.adjusted(0.25, 0.25, -0.25, -0.25), 16, 16);
        const QRectF inner = rect.adjusted(14, 14, -14, -14);
        Icons::paint(painter, QRectF(inner.left(), inner.top(), 16, 16), tileList.at(i).symbol,
            ColorHelpers::withAlpha(accent, 0.9));
        double ty = inner.top() + 16 + 6;
        QFont valueFont = Fonts::withMonospacedDigits(rounded(20, QFont::Medium));
        const double valueWidth = QFontMetricsF(valueFont).horizontalAdvance(tileList.at(i).value);
        // Long values shrink to the tile's inner width, at most down to 0.7 of their size. Each
        // tile decides for itself, so neighbours can differ in text size.
        if (valueWidth > inner.width())
            valueFont.setPixelSize(std::max(1, int(valueFont.pixelSize() * std::max(0.7, inner.width() / valueWidth))));
        painter.setFont(valueFont);
        painter.setPen(white(0.92));
        painter.drawText(QRectF(inner.left(), ty, inner.width(), lineHeight(rounded(20, QFont::Medium))),
            Qt::AlignLeft | Qt::AlignVCenter, tileList.at(i).value);
        // Stepping by the full-size line height keeps the labels level across tiles, even where a
        // value was shrunk.
        ty += lineHeight(rounded(20, QFont::Medium)) + 6;
        painter.setFont(rounded(11.5));
        painter.setPen(white(0.5));
        painter.drawText(QRectF(inner.left(), ty, inner.width(), lineHeight(rounded(11.5))),
            Qt::AlignLeft | Qt::AlignVCenter, tileList.at(i).label);
    }
    // The 22 is part of the measured total, so the footer ends exactly on the bottom inset
    // whenever the blocks fit.
    y += tileHeight + 22;

    painter.setFont(rounded(12));
    painter.setPen(white(0.4));
    painter.drawText(QRectF(left, y, width, footerHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("A calm look at my day"));
    painter.setFont(rounded(12, QFont::DemiBold));
    painter.setPen(white(0.5));
    painter.drawText(
        QRectF(left, y, width, footerHeight), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("kivo.app"));
    painter.restore();
    return layout;
}
