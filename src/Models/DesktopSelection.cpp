#include "Models/DesktopSelection.h"

#include <QStringList>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

const QString kAll = QStringLiteral("all");

// A whole decimal number: an optional sign, then ASCII digits only, within
// the range of int. QString::toInt is not used because it accepts more than
// that (surrounding blanks, for one).
std::optional<int> parseWholeNumber(QStringView field)
{
    qsizetype at = 0;
    bool negative = false;
    if (!field.isEmpty() && (field.front() == u'+' || field.front() == u'-')) {
        negative = field.front() == u'-';
        at = 1;
    }
    if (at == field.size())
        return std::nullopt;
    qint64 magnitude = 0;
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    for (; at < field.size(); ++at) {
        const char16_t c = field.at(at).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    return int(negative ? -magnitude : magnitude);
}

} // namespace

DesktopSelection DesktopSelection::desktops(const QSet<int>& indices)
{
    DesktopSelection selection;
    selection.m_all = false;
    selection.m_desktops = indices;
    return selection;
}

QString DesktopSelection::storageValue() const
{
    if (m_all)
        return kAll;
    QList<int> sorted(m_desktops.begin(), m_desktops.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList fields;
    fields.reserve(sorted.size());
    for (const int index : sorted)
        fields.append(QString::number(index));
    return fields.join(QLatin1Char(','));
}

DesktopSelection DesktopSelection::fromStorageValue(const QString& text)
{
    QSet<int> indices;
    const auto fields = QStringView(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QStringView field : fields) {
        if (const auto number = parseWholeNumber(field))
            indices.insert(*number);
    }
    if (indices.isEmpty())
        return all();
    return desktops(indices);
}
