/*
 * Turns hex text into colours and back, blends colours channel by channel in sRGB, and searches
 * for the smallest change that makes a colour readable on a set of backdrops. Blending and
 * measuring treat an invalid colour as opaque black. Both searches judge a candidate by
 * worstContrast, which composites it with over and measures the result with contrastRatio. They
 * accept the colour unchanged if it passes, then test the extreme, and start halving once the
 * extreme is known to pass.
 */
#include "Ui/ColorHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

// The digit's value, or -1 for a character that is no hexadecimal digit.
int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

QString trimSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

int channelByte(double component)
{
    // Clamping comes first so the result stays within 0...255 and fits two hex digits. A component
    // of 0.5 gives 127.5, which lround takes to 128.
    return int(std::lround(std::clamp(component, 0.0, 1.0) * 255.0));
}

} // namespace

std::optional<QColor> ColorHelpers::fromHex(const QString& text)
{
    QString digits = trimSpacesAndTabs(text);
    // One leading '#' is removed; a second one would stay in the text and be rejected as a
    // non-digit.
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    if (digits.size() != 6)
        return std::nullopt;
    // Six hex digits and nothing else: a sign ("+abcde") would read as a
    // five-digit number and shift every channel.
    uint value = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int digit = hexValue(digits[i]);
        if (digit < 0)
            return std::nullopt;
        // Each step moves the earlier digits up four bits. Six digits fill 24 bits, so the value
        // cannot overflow.
        value = value * 16 + uint(digit);
    }
    // For "1E90FF" the shifts pick out 0x1E = 30, 0x90 = 144 and 0xFF = 255, which become
    // fractions of 255.
    return QColor::fromRgbF(float(((value >> 16) & 0xFF) / 255.0), float(((value >> 8) & 0xFF) / 255.0),
        float((value & 0xFF) / 255.0), 1.0f);
}

QColor ColorHelpers::faded(QColor colour, double opacity)
{
    // Opacities multiply: a colour at 0.5 faded by 0.5 ends at 0.25.
    colour.setAlphaF(float(std::clamp(colour.alphaF() * opacity, 0.0, 1.0)));
    return colour;
}

QColor ColorHelpers::withAlpha(QColor colour, double opacity)
{
    colour.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return colour;
}

QColor ColorHelpers::srgbOrBlack(const QColor& colour)
{
    if (!colour.isValid())
        return QColor::fromRgbF(0, 0, 0, 1);
    // The conversion keeps the alpha, which opaqueEnoughOn reads as the start of its search.
    return colour.toRgb();
}

QString ColorHelpers::hexString(const QColor& colour)
{
    const QColor rgb = srgbOrBlack(colour);
    return QString::asprintf(
        "#%02X%02X%02X", channelByte(rgb.redF()), channelByte(rgb.greenF()), channelByte(rgb.blueF()));
}

QColor ColorHelpers::mix(const QColor& receiver, const QColor& other, double t)
{
    const QColor a = srgbOrBlack(receiver);
    const QColor b = srgbOrBlack(other);
    const double f = std::clamp(t, 0.0, 1.0);
    const auto lerp = [f](double x, double y) { return float(x + f * (y - x)); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()), 1.0f);
}

QColor ColorHelpers::over(const QColor& colour, const QColor& backdrop)
{
    const QColor top = colour.isValid() ? colour.toRgb() : QColor::fromRgbF(0, 0, 0, 1);
    const QColor back = srgbOrBlack(backdrop);
    const double a = top.alphaF();
    // Source-over with an opaque backdrop: black at opacity 0.6 on white gives 0.6 * 0 + 0.4 * 1 =
    // 0.4 per channel.
    const auto blend = [a](double x, double y) { return float(a * x + (1 - a) * y); };
    return QColor::fromRgbF(
        blend(top.redF(), back.redF()), blend(top.greenF(), back.greenF()), blend(top.blueF(), back.blueF()), 1.0f);
}

namespace {

double linear(double channel)
{
    // Undoes the sRGB transfer curve, straight near black and a power above it, because luminance
    // weights apply to linear light. A channel of 0.5 comes out near 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& colour)
{
    const QColor c = ColorHelpers::srgbOrBlack(colour);
    // The weights add up to 1, so white has luminance 1 and black 0.
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The least contrast of the colour, at its opacity, against the backdrops.
double worstContrast(const QColor& colour, const QList<QColor>& backdrops)
{
    // White against black gives (1 + 0.05) / (0 + 0.05) = 21, the highest ratio there is, so it is
    // a neutral start for the minimum. An empty list would return it unchanged.
    double worst = 21;
    for (const QColor& backdrop : backdrops)
        worst = std::min(worst, ColorHelpers::contrastRatio(ColorHelpers::over(colour, backdrop), backdrop));
    return worst;
}

} // namespace

double ColorHelpers::contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Ordering by luminance makes the arguments interchangeable and the result at least 1; equal
    // colours give exactly 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ColorHelpers::readableOn(const QColor& colour, const QList<QColor>& backdrops, double ratio)
{
    if (backdrops.isEmpty() || worstContrast(colour, backdrops) >= ratio)
        return colour;
    const float alpha = colour.isValid() ? colour.alphaF() : 1.0f;
    const auto towards = [&](const QColor& end, double t) {
        QColor moved = mix(colour, end, t);
        // mix returns an opaque colour, so the opacity is put back and each candidate is judged as
        // it will be drawn.
        moved.setAlphaF(alpha);
        return moved;
    };
    // Lighter on dark backdrops, darker on light ones: the end that reads
    // better at its extreme.
    const QColor white = QColor::fromRgbF(1, 1, 1);
    const QColor black = QColor::fromRgbF(0, 0, 0);
    const QColor end
        = worstContrast(towards(white, 1), backdrops) >= worstContrast(towards(black, 1), backdrops) ? white : black;
    // Passing this test establishes what the halving needs: the mix at 1, where high starts,
    // reaches the ratio.
    if (worstContrast(towards(end, 1), backdrops) < ratio)
        return towards(end, 1);
    // The contrast grows steadily along the mix: halve towards the least
    // mix that reads, ending on the side that does.
    double low = 0;
    double high = 1;
    // high takes on only mixes that passed, so the returned colour passes too. If 0.3 were the
    // least passing mix, the steps would try 0.5 (passes), 0.25 (fails), 0.375 (passes) and so on.
    // After 24 steps the interval is 2^-24 wide, far finer than one 8-bit channel step.
    for (int step = 0; step < 24; ++step) {
        const double middle = (low + high) / 2;
        if (worstContrast(towards(end, middle), backdrops) >= ratio)
            high = middle;
        else
            low = middle;
    }
    return towards(end, high);
}

QColor ColorHelpers::opaqueEnoughOn(const QColor& colour, const QList<QColor>& backdrops, double ratio)
{
    if (backdrops.isEmpty() || worstContrast(colour, backdrops) >= ratio)
        return colour;
    QColor shown = srgbOrBlack(colour);
    const auto at = [&shown](double alpha) {
        QColor faded = shown;
        faded.setAlphaF(float(alpha));
        return faded;
    };
    if (worstContrast(at(1), backdrops) < ratio)
        return at(1);
    // The contrast grows with the opacity: halve towards the least that
    // reads, ending on the side that does.
    double low = shown.alphaF();
    double high = 1;
    for (int step = 0; step < 24; ++step) {
        const double middle = (low + high) / 2;
        if (worstContrast(at(middle), backdrops) >= ratio)
            high = middle;
        else
            low = middle;
    }
    return at(high);
}
