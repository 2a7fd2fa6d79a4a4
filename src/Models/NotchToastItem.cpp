#include "Models/NotchToastItem.h"

#include <QHash>
#include <algorithm>

double NotchToastItem::duration() const
{
    // Words are what is read: only plain spaces separate them, so a detail
    // with line breaks is not counted as longer than it reads.
    const QString text = title + QLatin1Char(' ') + detail.value_or(QString());
    const qsizetype words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    return std::clamp(0.22 * double(words) + 2.6, 3.8, 6.5);
}

bool NotchToastItem::saysSameAs(const NotchToastItem& other) const
{
    return title == other.title && detail == other.detail;
}

std::optional<QColor> NotchToastItem::color(const std::optional<QString>& name)
{
    if (!name)
        return std::nullopt;
    QString text = *name;
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (!text.isEmpty() && isBlank(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    text = text.toLower();
    if (text.isEmpty())
        return std::nullopt;

    static const QHash<QString, QColor> names = {
        {QStringLiteral("green"), QColor::fromRgbF(0.36f, 0.85f, 0.48f)},
        {QStringLiteral("blue"), QColor::fromRgbF(0.36f, 0.62f, 1.0f)},
        {QStringLiteral("orange"), QColor::fromRgbF(1.0f, 0.62f, 0.27f)},
        {QStringLiteral("red"), QColor::fromRgbF(1.0f, 0.42f, 0.40f)},
        {QStringLiteral("yellow"), QColor::fromRgbF(1.0f, 0.84f, 0.30f)},
        {QStringLiteral("pink"), QColor::fromRgbF(1.0f, 0.47f, 0.66f)},
        {QStringLiteral("purple"), QColor::fromRgbF(0.72f, 0.52f, 1.0f)},
        {QStringLiteral("teal"), QColor::fromRgbF(0.35f, 0.80f, 0.85f)},
        {QStringLiteral("mint"), QColor::fromRgbF(0.45f, 0.90f, 0.80f)},
        {QStringLiteral("indigo"), QColor::fromRgbF(0.50f, 0.50f, 1.0f)},
        {QStringLiteral("cyan"), QColor::fromRgbF(0.40f, 0.82f, 1.0f)},
        {QStringLiteral("gray"), QColor::fromRgbF(1, 1, 1, 0.7f)},
        {QStringLiteral("grey"), QColor::fromRgbF(1, 1, 1, 0.7f)},
    };
    if (const auto found = names.constFind(text); found != names.cend())
        return *found;

    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    if (text.size() == 3) {
        QString doubled;
        for (QChar c : text)
            doubled += QString(2, c);
        text = doubled;
    }
    if (text.size() != 6)
        return std::nullopt;
    // toUInt would accept a sign or "0x"; only six hex digits are a colour.
    if (!std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
        }))
        return std::nullopt;
    const uint value = text.toUInt(nullptr, 16);
    return QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}
