#pragma once

#include <QList>
#include <QString>
#include <optional>

// One league of the fixed table the sports feature offers; its id is
// "<sport>/<league>", the two path segments of the scores service.
struct SportsLeague {
    QString sport;
    QString league;
    QString name;
    QString group;

    bool operator==(const SportsLeague&) const = default;

    QString id() const { return sport + QLatin1Char('/') + league; }

    // The ten leagues, in the order the options panel lists them.
    static const QList<SportsLeague>& all();
    static std::optional<SportsLeague> find(const QString& id);
    // The Premier League, where no favourite exists yet.
    static const SportsLeague& fallback() { return all().first(); }
    // "Soccer", "Basketball", "Football", "Baseball", "Hockey".
    static QStringList groups();
};
