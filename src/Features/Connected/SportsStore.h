#pragma once

#include "Features/Connected/ConnectedStore.h"
#include "Features/Connected/SportsFavourite.h"
#include "Features/Connected/SportsLeague.h"
#include "Features/Connected/SportsSnapshot.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <functional>
#include <optional>

class Analytics;
class Clock;
class Defaults;
class NotificationCenter;
class PreferencesStore;
class Scheduler;
class SportsFeed;

// The favourite team and the latest snapshot of its results, kept current
// by polling the scores service: a full refresh (team record and schedule)
// every 3 hours far from a game, every 30 minutes within 6 hours of it and
// every 5 minutes in the last hour; while the game runs, the day's
// scoreboard once a minute. The 30 s ticker runs only while the sports
// widget is placed somewhere.
//
// One refresh at a time; a refresh that ends after the user picked another
// team is dropped. Main thread only.
class SportsStore : public ConnectedStore
{
    Q_OBJECT
public:
    static inline const QString favouriteKey = QStringLiteral("zelt.sports.favourite");
    static inline const QString cacheKey = QStringLiteral("zelt.sports.cache");
    static constexpr std::chrono::seconds kTickInterval {30};

    SportsStore(Defaults& defaults, NotificationCenter& center, const PreferencesStore& prefs, Scheduler& scheduler,
        const Clock& clock, const SportsFeed& feed, Analytics& analytics, QObject* parent = nullptr);
    ~SportsStore() override;

    std::optional<SportsFavourite> favourite() const { return m_favourite; }
    std::optional<SportsSnapshot> snapshot() const { return m_snapshot; }
    bool isEnabled() const override;
    bool isInFlight() const { return m_inFlight; }
    std::optional<QDateTime> lastFetch() const { return m_lastFetch; }

    // A snapshot of the favourite team with a last or a next game.
    bool hasContent() const;

    void tick() override;
    void refresh();

    void choose(const SportsTeam& team, const SportsLeague& league);
    void clear();

    // The league's teams sorted by name, from memory once a list was read;
    // an empty list when the fetch or the answer failed. `done` runs later,
    // on the main thread.
    void teams(const SportsLeague& league, std::function<void(QList<SportsTeam>)> done);

    // The snapshot's next game while it is running or within five hours of
    // its start (a game reported running counts however long ago it began).
    std::optional<SportsGame> liveWindowGame() const;
    // The wait after the last full refresh.
    std::chrono::seconds refreshInterval() const;
    // The scoreboard's day of a game: its date in New York, "yyyyMMdd".
    static QString scoreboardDay(const QDateTime& date);

Q_SIGNALS:
    void favouriteChanged();
    void snapshotChanged();

private:
    // The favourite's league, with the one refresh slot taken; nothing
    // when there is no favourite, no such league or a refresh runs.
    std::optional<SportsLeague> claimRefresh();
    void refreshLive(const SportsGame& game);
    void persist();
    void publish(const SportsSnapshot& snapshot);

    Defaults& m_defaults;
    NotificationCenter& m_center;
    const PreferencesStore& m_prefs;
    const Clock& m_clock;
    const SportsFeed& m_feed;
    Analytics& m_analytics;

    std::optional<SportsFavourite> m_favourite;
    std::optional<SportsSnapshot> m_snapshot;
    std::optional<QDateTime> m_lastFetch;
    std::optional<QDateTime> m_lastLiveFetch;
    bool m_inFlight = false;
    QHash<QString, QList<SportsTeam>> m_teamsCache;
};
