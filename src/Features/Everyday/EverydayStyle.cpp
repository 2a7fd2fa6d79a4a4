/*
 * Supplies the fonts, colours and outlines the everyday widgets draw with, keeping no state of its
 * own. Font and fading requests are passed on to Fonts and ColorHelpers with only the design
 * filled in, while mixing, hex parsing and the rectangle paths are worked out here.
 */
#include "Features/Everyday/EverydayStyle.h"

#include "Render/Fonts.h"
#include "Ui/ColorHelpers.h"

#include <cctype>
#include <optional>

QFont EverydayStyle::font(double pixelSize, QFont::Weight weight)
{
    return Fonts::font(pixelSize, weight, Fonts::Design::rounded);
}

QFont EverydayStyle::plainFont(double pixelSize, QFont::Weight weight)
{
    return Fonts::font(pixelSize, weight, Fonts::Design::standard);
}

QColor EverydayStyle::faded(QColor colour, double opacity)
{
    return ColorHelpers::faded(colour, opacity);
}

QColor EverydayStyle::mix(const QColor& p, const QColor& c, double t)
{
    // Keeps a t outside 0 to 1 from pushing a channel out of range. The alpha of p and c is
    // ignored.
    const double f = std::clamp(t, 0.0, 1.0);
    const QColor a = p.toRgb();
    const QColor b = c.toRgb();
    return QColor::fromRgbF(float(a.redF() + f * (b.redF() - a.redF())),
        float(a.greenF() + f * (b.greenF() - a.greenF())), float(a.blueF() + f * (b.blueF() - a.blueF())), 1.0f);
}

std::optional<QColor> EverydayStyle::colourFromHex(const QString& text)
{
    QString hex = text.trimmed();
    if (hex.startsWith(u'#'))
        hex.remove(0, 1);
    if (hex.size() != 6)
        return std::nullopt;
    for (const QChar c : hex) {
        // toUInt() alone would take a sign or a 0x prefix, so "0x12AB" is turned away here.
        // Characters beyond ASCII become 0, which isxdigit() rejects.
        if (!std::isxdigit(c.unicode() < 128 ? int(c.unicode()) : 0))
            return std::nullopt;
    }
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QColor(QRgb(0xFF000000u | value));
}

QPainterPath EverydayStyle::capsule(const QRectF& rect)
{
    // A 40 by 16 rectangle gets radius 8, so its short ends are half circles.
    const double radius = std::min(rect.width(), rect.height()) / 2.0;
    return roundedRect(rect, radius);
}

QPainterPath EverydayStyle::roundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}
