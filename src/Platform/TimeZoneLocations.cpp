#include "Platform/TimeZoneLocations.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>

namespace {

// The zone's line in one of the database's tables: its coordinate text.
std::optional<QString> tableCoordinate(const QString& path, const QString& zone)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() >= 3 && fields.at(2) == zone)
            return fields.at(1);
    }
    return std::nullopt;
}

// The zone an older name links to ("L Asia/Kolkata Asia/Calcutta").
std::optional<QString> linkTarget(const QString& path, const QString& zone)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.startsWith("L "))
            continue;
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3 && QString::fromUtf8(fields.at(2)) == zone)
            return QString::fromUtf8(fields.at(1));
    }
    return std::nullopt;
}

double degrees(const QString& sign, const QString& digits, int degreeDigits)
{
    const double whole = digits.left(degreeDigits).toDouble();
    const double minutes = digits.mid(degreeDigits, 2).toDouble();
    const double seconds = digits.size() > degreeDigits + 2 ? digits.mid(degreeDigits + 2, 2).toDouble() : 0;
    const double value = whole + minutes / 60 + seconds / 3600;
    return sign == u'-' ? -value : value;
}

} // namespace

QString TimeZoneLocations::defaultFolder()
{
    const QString folder = qEnvironmentVariable("TZDIR");
    return folder.isEmpty() ? QStringLiteral("/usr/share/zoneinfo") : folder;
}

std::optional<GeoCoordinate> TimeZoneLocations::parseCoordinate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^([+-])(\\d{4}|\\d{6})([+-])(\\d{5}|\\d{7})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    // Both halves carry seconds, or neither does.
    if (!match.hasMatch() || (match.captured(2).size() == 6) != (match.captured(4).size() == 7))
        return std::nullopt;
    const GeoCoordinate coordinate {
        degrees(match.captured(1), match.captured(2), 2), degrees(match.captured(3), match.captured(4), 3)};
    if (std::abs(coordinate.latitude) > 90 || std::abs(coordinate.longitude) > 180)
        return std::nullopt;
    return coordinate;
}

std::optional<TimeZoneLocations::City> TimeZoneLocations::city(const QByteArray& zoneId, const QString& folder)
{
    QString zone = QString::fromUtf8(zoneId);
    if (zone.isEmpty())
        return std::nullopt;
    // A link leads to one zone; one more step covers a link to a link.
    for (int step = 0; step < 3; ++step) {
        for (const char* table : {"/zone1970.tab", "/zone.tab"}) {
            const std::optional<QString> text = tableCoordinate(folder + QLatin1String(table), zone);
            if (const std::optional<GeoCoordinate> coordinate = text ? parseCoordinate(*text) : std::nullopt) {
                QString name = zone.section(u'/', -1);
                name.replace(u'_', u' ');
                return City {name, *coordinate};
            }
        }
        const std::optional<QString> target = linkTarget(folder + QStringLiteral("/tzdata.zi"), zone);
        if (!target || *target == zone)
            return std::nullopt;
        zone = *target;
    }
    return std::nullopt;
}
