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
    return int(std::lround(std::clamp(component, 0.0, 1.0) * 255.0));
}

} // namespace

std::optional<QColor> ColorHelpers::fromHex(const QString& text)
{
    QString digits = trimSpacesAndTabs(text);
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    if (digits.size() != 6)
        return std::nullopt;
    // The number may carry a "+" sign; what follows must be hex digits only.
    const qsizetype first = digits.startsWith(u'+') ? 1 : 0;
    if (first == digits.size())
        return std::nullopt;
    uint value = 0;
    for (qsizetype i = first; i < digits.size(); ++i) {
        const int digit = hexValue(digits[i]);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + uint(digit);
    }
    return QColor::fromRgbF(float(((value >> 16) & 0xFF) / 255.0), float(((value >> 8) & 0xFF) / 255.0),
        float((value & 0xFF) / 255.0), 1.0f);
}

QColor ColorHelpers::srgbOrBlack(const QColor& colour)
{
    if (!colour.isValid())
        return QColor::fromRgbF(0, 0, 0, 1);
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
