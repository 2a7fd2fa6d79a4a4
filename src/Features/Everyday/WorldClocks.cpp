#include "Features/Everyday/WorldClocks.h"

#include "Features/Everyday/EverydaySettings.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

namespace {

struct Alias {
    const char* name;
    const char* zone;
};

constexpr Alias kAliases[] = {
    {"San Francisco", "America/Los_Angeles"},
    {"Seattle", "America/Los_Angeles"},
    {"San Diego", "America/Los_Angeles"},
    {"Las Vegas", "America/Los_Angeles"},
    {"Portland", "America/Los_Angeles"},
    {"Vancouver", "America/Vancouver"},
    {"Austin", "America/Chicago"},
    {"Dallas", "America/Chicago"},
    {"Houston", "America/Chicago"},
    {"Washington DC", "America/New_York"},
    {"Boston", "America/New_York"},
    {"Miami", "America/New_York"},
    {"Atlanta", "America/New_York"},
    {"Philadelphia", "America/New_York"},
    {"Montreal", "America/Toronto"},
    {"Salt Lake City", "America/Denver"},
    {"Rio de Janeiro", "America/Sao_Paulo"},
    {"Mumbai", "Asia/Kolkata"},
    {"Delhi", "Asia/Kolkata"},
    {"New Delhi", "Asia/Kolkata"},
    {"Bangalore", "Asia/Kolkata"},
    {"Bengaluru", "Asia/Kolkata"},
    {"Hyderabad", "Asia/Kolkata"},
    {"Chennai", "Asia/Kolkata"},
    {"Pune", "Asia/Kolkata"},
    {"Beijing", "Asia/Shanghai"},
    {"Shenzhen", "Asia/Shanghai"},
    {"Hangzhou", "Asia/Shanghai"},
    {"Osaka", "Asia/Tokyo"},
    {"Kyoto", "Asia/Tokyo"},
    {"Abu Dhabi", "Asia/Dubai"},
    {"Hanoi", "Asia/Bangkok"},
    {"Ho Chi Minh City", "Asia/Ho_Chi_Minh"},
    {"Barcelona", "Europe/Madrid"},
    {"Munich", "Europe/Berlin"},
    {"Frankfurt", "Europe/Berlin"},
    {"Hamburg", "Europe/Berlin"},
    {"Milan", "Europe/Rome"},
    {"Florence", "Europe/Rome"},
    {"Geneva", "Europe/Zurich"},
    {"Edinburgh", "Europe/London"},
    {"Manchester", "Europe/London"},
    {"Cape Town", "Africa/Johannesburg"},
    {"Tel Aviv", "Asia/Jerusalem"},
    {"Wellington", "Pacific/Auckland"},
    {"Canberra", "Australia/Sydney"},
    {"Hawaii", "Pacific/Honolulu"},
    {"Krakow", "Europe/Warsaw"},
    {"St Petersburg", "Europe/Moscow"},
};

bool knownZone(const QByteArray& id)
{
    // Asking Qt lists every zone of the system each time; the clocks ask
    // every minute.
    static const QSet<QByteArray> known = [] {
        const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
        return QSet<QByteArray>(ids.begin(), ids.end());
    }();
    return known.contains(id);
}

int offsetAt(const QTimeZone& zone, const QDateTime& at)
{
    return zone.isValid() ? zone.offsetFromUtc(at) : at.toLocalTime().offsetFromUtc();
}

} // namespace

QList<WorldCity> WorldClocks::buildCatalog(const QList<QByteArray>& systemZones)
{
    QList<WorldCity> result;
    QSet<QString> seen;
    for (const Alias& alias : kAliases) {
        if (!knownZone(QByteArray(alias.zone)))
            continue;
        const QString name = QString::fromUtf8(alias.name);
        const QString key = name.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append(WorldCity {QString::fromLatin1(alias.zone), name});
    }
    for (const QByteArray& id : systemZones) {
        const QString zone = QString::fromLatin1(id);
        const QStringList pieces = zone.split(u'/', Qt::SkipEmptyParts);
        if (pieces.size() < 2)
            continue;
        const QString& first = pieces.first();
        if (first == u"Etc" || first == u"SystemV" || first == u"US")
            continue;
        QString name = pieces.last();
        name.replace(u'_', u' ');
        const QString key = name.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append(WorldCity {zone, name});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(result.begin(), result.end(),
        [&collator](const WorldCity& a, const WorldCity& b) { return collator.compare(a.name, b.name) < 0; });
    return result;
}

const QList<WorldCity>& WorldClocks::catalog()
{
    static const QList<WorldCity> cities = buildCatalog(QTimeZone::availableTimeZoneIds());
    return cities;
}

std::optional<QList<WorldCity>> WorldClocks::decode(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<WorldCity> cities;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        const QJsonValue zone = object.value(QLatin1String("zone"));
        const QJsonValue name = object.value(QLatin1String("name"));
        if (!zone.isString() || !name.isString())
            return std::nullopt;
        cities.append(WorldCity {zone.toString(), name.toString()});
    }
    return cities;
}

QByteArray WorldClocks::encode(const QList<WorldCity>& cities)
{
    QJsonArray array;
    for (const WorldCity& city : cities) {
        QJsonObject object;
        object.insert(QLatin1String("zone"), city.zone);
        object.insert(QLatin1String("name"), city.name);
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<WorldCity> WorldClocks::defaults(const QDateTime& now, const QTimeZone& local)
{
    static const QList<WorldCity> four {{QStringLiteral("America/New_York"), QStringLiteral("New York")},
        {QStringLiteral("Europe/London"), QStringLiteral("London")},
        {QStringLiteral("Asia/Tokyo"), QStringLiteral("Tokyo")},
        {QStringLiteral("Australia/Sydney"), QStringLiteral("Sydney")}};
    const int here = offsetAt(local, now);
    QList<WorldCity> kept;
    for (const WorldCity& city : four) {
        if (offsetAt(zoneOf(city, local), now) != here)
            kept.append(city);
    }
    if (kept.size() == 4)
        kept.removeLast();
    return kept;
}

QList<WorldCity> WorldClocks::load(const EverydaySettings& settings, const QDateTime& now, const QTimeZone& local)
{
    const QByteArray stored = settings.value(EverydaySettings::worldClocks);
    if (!stored.isEmpty()) {
        if (std::optional<QList<WorldCity>> cities = decode(stored))
            return *cities;
    }
    return defaults(now, local);
}

void WorldClocks::save(EverydaySettings& settings, const QList<WorldCity>& cities)
{
    settings.set(EverydaySettings::worldClocks, encode(cities.mid(0, kMaxCities)));
}

QTimeZone WorldClocks::zoneOf(const WorldCity& city, const QTimeZone& local)
{
    const QByteArray id = city.zone.toUtf8();
    if (id.isEmpty() || !knownZone(id))
        return local;
    // A zone reads its rules from disk when made; keep the few in use.
    thread_local QHash<QByteArray, QTimeZone> zones;
    auto it = zones.find(id);
    if (it == zones.end())
        it = zones.insert(id, QTimeZone(id));
    return *it;
}

QString WorldClocks::offset(const QTimeZone& zone, const QDateTime& at, const QTimeZone& local)
{
    const qint64 difference = qint64(offsetAt(zone, at)) - qint64(offsetAt(local, at));
    if (difference == 0)
        return QStringLiteral("Same time");
    const QString sign = difference > 0 ? QStringLiteral("+") : QStringLiteral("-");
    const qint64 s = difference > 0 ? difference : -difference;
    if (s >= 3600) {
        const qint64 hours = s / 3600;
        const qint64 minutes = (s / 60) % 60;
        if (minutes == 0)
            return sign + QString::number(hours) + u'h';
        return sign + QString::number(hours) + QStringLiteral("h ") + QString::number(minutes) + u'm';
    }
    return sign + QString::number(s / 60) + u'm';
}

QString WorldClocks::dayWord(const QTimeZone& zone, const QDateTime& at, const QTimeZone& local)
{
    const QDate there = at.toTimeZone(zone.isValid() ? zone : local).date();
    const QDate here = at.toTimeZone(local).date();
    if (!there.isValid() || !here.isValid())
        return QStringLiteral("Today");
    const qint64 days = here.daysTo(there);
    if (days > 0)
        return QStringLiteral("Tomorrow");
    if (days < 0)
        return QStringLiteral("Yesterday");
    return QStringLiteral("Today");
}

WorldClocks::Glyph WorldClocks::glyph(const QTimeZone& zone, const QDateTime& at)
{
    const int hour = (zone.isValid() ? at.toTimeZone(zone) : at.toLocalTime()).time().hour();
    if (hour >= 5 && hour <= 6)
        return {QStringLiteral("sunrise.fill"), true};
    if (hour >= 7 && hour <= 17)
        return {QStringLiteral("sun.max.fill"), true};
    if (hour >= 18 && hour <= 19)
        return {QStringLiteral("sunset.fill"), false};
    return {QStringLiteral("moon.stars.fill"), false};
}

QList<WorldCity> WorldClocks::search(
    const QList<WorldCity>& catalog, const QString& query, const QList<WorldCity>& chosen)
{
    const QString q = query.trimmed();
    if (q.isEmpty())
        return {};
    QSet<QString> taken;
    for (const WorldCity& city : chosen)
        taken.insert(city.id());
    QList<WorldCity> kept;
    for (const WorldCity& city : catalog) {
        if (taken.contains(city.id()))
            continue;
        if (city.name.contains(q, Qt::CaseInsensitive) || city.zone.contains(q, Qt::CaseInsensitive))
            kept.append(city);
    }
    const QString lowered = q.toLower();
    std::stable_sort(kept.begin(), kept.end(), [&lowered](const WorldCity& a, const WorldCity& b) {
        const bool aPrefix = a.name.toLower().startsWith(lowered);
        const bool bPrefix = b.name.toLower().startsWith(lowered);
        if (aPrefix != bPrefix)
            return aPrefix;
        return a.name < b.name;
    });
    return kept.mid(0, 30);
}
