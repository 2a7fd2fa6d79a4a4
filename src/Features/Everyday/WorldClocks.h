#pragma once

#include "Features/Everyday/WorldCity.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <optional>

class EverydaySettings;

// The model of the world clocks: the searchable catalogue of cities, the
// user's stored list (at most four, JSON under "zelt.everyday.worldClocks")
// and the helpers each clock row uses. Zones come from the system's zone
// database through QTimeZone: a catalogue city whose zone the system lacks is
// left out, and a stored city with an unknown zone is shown in local time.
namespace WorldClocks {

constexpr int kMaxCities = 4;

// Built once per process: the alias table's cities, then one city per
// system zone identifier (its last part, "_" as spaces), no name twice
// (case-insensitive), sorted by name without regard to case.
const QList<WorldCity>& catalog();
// The same rules over a given list of zone identifiers.
QList<WorldCity> buildCatalog(const QList<QByteArray>& systemZones);

// The stored list, or the default cities when nothing valid is stored.
QList<WorldCity> load(const EverydaySettings& settings, const QDateTime& now = QDateTime::currentDateTime(),
    const QTimeZone& local = QTimeZone::systemTimeZone());
// The cities a stored value holds, or nothing when it is not a JSON array of
// objects with string "zone" and "name".
std::optional<QList<WorldCity>> decode(const QByteArray& data);
QByteArray encode(const QList<WorldCity>& cities);
// New York, London, Tokyo and Sydney, without those at the local offset;
// the first three when all four remain.
QList<WorldCity> defaults(const QDateTime& now, const QTimeZone& local);
// Stores the first four.
void save(EverydaySettings& settings, const QList<WorldCity>& cities);

// The zone of a city, or local when the system does not know it.
QTimeZone zoneOf(const WorldCity& city, const QTimeZone& local = QTimeZone::systemTimeZone());

// "Same time", "+9h", "-5h", "+5h 30m", "+15m": the zone against local at a moment.
QString offset(const QTimeZone& zone, const QDateTime& at, const QTimeZone& local = QTimeZone::systemTimeZone());
// "Today", "Yesterday" or "Tomorrow" there, seen from here.
QString dayWord(const QTimeZone& zone, const QDateTime& at, const QTimeZone& local = QTimeZone::systemTimeZone());

struct Glyph {
    QString symbol;
    bool day = false;
    bool operator==(const Glyph&) const = default;
};
// Sunrise 5-6, sun 7-17, sunset 18-19, moon and stars otherwise.
Glyph glyph(const QTimeZone& zone, const QDateTime& at);

// The search of the options panel: names (or else zones) containing the
// trimmed query, case-insensitively, not already chosen; names starting with
// it first, then in plain order; at most 30.
QList<WorldCity> search(const QList<WorldCity>& catalog, const QString& query, const QList<WorldCity>& chosen);

} // namespace WorldClocks
