/*
 * Stateless helpers that format times and paint the pieces the media widgets have in common. The
 * painting functions save the painter and restore it before returning, so the font, pen, clip and
 * render hints they set don't leak into the caller's drawing. Colours come from the palette passed
 * in, with opacity applied through faded.
 */
#include "Features/Media/MediaUI.h"

#include "Core/TimeSpan.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "Ui/ColorHelpers.h"
#include "Ui/Palette.h"

#include <QImage>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

QString MediaUI::ago(const QDateTime& date, const QDateTime& now)
{
    // A future date gives a negative span, which the first test catches. The casts below drop the
    // fraction: 3599 seconds reads "59m", 3600 reads "1h" and 86399 reads "23h".
    const double seconds = TimeSpan::seconds(date, now);
    if (seconds < 60)
        return QStringLiteral("now");
    if (seconds < 3600)
        return QStringLiteral("%1m").arg(qint64(seconds / 60));
    if (seconds < 86400)
        return QStringLiteral("%1h").arg(qint64(seconds / 3600));
    return QLocale().toString(date, QStringLiteral("ddd"));
}

QString MediaUI::clock(double seconds)
{
    // Readings beyond a few days mean nothing on these widgets; clamping keeps
    // the arithmetic in range for any finite input.
    const qint64 whole = std::isfinite(seconds) ? qint64(std::floor(std::clamp(seconds, 0.0, 1.0e9))) : 0;
    // For 3725 seconds this gives 1 hour, 2 minutes and 5 seconds, read as "1:02:05". Below an
    // hour the minutes aren't padded, so 65 seconds reads "1:05".
    const qint64 hours = whole / 3600;
    const qint64 minutes = (whole % 3600) / 60;
    const qint64 secs = whole % 60;
    if (whole < 3600)
        return QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

QColor MediaUI::faded(QColor colour, double opacity)
{
    return ColorHelpers::faded(colour, opacity);
}

void MediaUI::paintLabel(QPainter& painter, const QPointF& topLeft, const QString& text, const Palette& palette)
{
    QFont font = Fonts::font(11, QFont::DemiBold, Fonts::Design::rounded);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    painter.save();
    painter.setFont(font);
    painter.setPen(palette.textAt(0.45));
    // The box is far wider than a caption needs, so only its left edge and height place the text.
    painter.drawText(QRectF(topLeft, QSizeF(1000, kLabelHeight)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        text.toUpper());
    painter.restore();
}

void MediaUI::paintProgress(QPainter& painter, const QRectF& bar, double fraction, const Palette& palette)
{
    // NaN is handled apart because clamp's comparisons are false for it and wouldn't bring it into
    // range; infinities clamp normally.
    const double share = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    const double radius = bar.height() / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath back;
    back.addRoundedRect(bar, radius, radius);
    painter.fillPath(back, faded(palette.text, 0.14));
    QPainterPath fill;
    // On a bar 200 wide and 4 high, a share of 0.01 would be 2 wide; it is raised to 4, which the
    // radius of 2 turns into a full dot.
    fill.addRoundedRect(
        QRectF(bar.left(), bar.top(), std::max(bar.height(), bar.width() * share), bar.height()), radius, radius);
    painter.fillPath(fill, faded(palette.text, 0.85));
    painter.restore();
}

void MediaUI::paintArtwork(
    QPainter& painter, const QRectF& square, const QImage& art, const Palette& palette, const ArtworkStyle& style)
{
    QPainterPath clip;
    clip.addRoundedRect(square, style.radius, style.radius);
    painter.save();
    painter.setClipPath(clip);
    if (!art.isNull()) {
        // Scales the cover until its shorter side fills the square, then centres it. A 640 by 360
        // cover in a 64 square becomes about 113.8 by 64, and the clip cuts roughly 25 from each
        // side.
        const QSizeF filled = QSizeF(art.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(square.center().x() - filled.width() / 2, square.center().y() - filled.height() / 2,
                              filled.width(), filled.height()),
            art);
    } else {
        QLinearGradient gradient(square.topLeft(), square.bottomRight());
        gradient.setColorAt(0, faded(palette.accent, style.gradientFrom));
        gradient.setColorAt(1, faded(palette.accent, style.gradientTo));
        painter.fillRect(square, gradient);
        const double note = style.noteSize;
        Icons::paint(painter, QRectF(square.center().x() - note / 2, square.center().y() - note / 2, note, note),
            QStringLiteral("music.note"), faded(palette.text, style.noteOpacity));
    }
    painter.restore();
}
