/*
 * Keeps the favourite team and a snapshot of its results, in memory and in the preferences, and
 * renews them on a timer. Each tick picks one of two paths: while a game is in its live window,
 * refreshLive reads the day's scoreboard; otherwise refresh combines the team and schedule
 * answers. Both claim the shared m_inFlight flag first and release it when their answers are in,
 * so two rounds never overlap. New results go through publish, which stores them before it
 * signals.
 */
#include "Features/Connected/SportsStore.h"

#include "Catalogue/WidgetKind.h"
#include "Core/NotificationNames.h"
#include "Features/Connected/ConnectedHTTP.h"
#include "Features/Connected/SportsFeed.h"
#include "Net/ProviderHTTP.h"
#include "Platform/Clock.h"
#include "Platform/NotificationCenter.h"
#include "State/Analytics.h"
#include "State/PreferencesStore.h"
#include "State/Setting.h"

#include <QPointer>
#include <QTimeZone>
#include <memory>

namespace {

// Five hours from the listed start, in which a game not marked finished is followed as live.
constexpr qint64 kGameLiveWindowSeconds = 18000;
constexpr qint64 kLiveRefreshSeconds = 60;

// The favourite team and the last snapshot of its results, in their own
// encoded forms.
const Setting<QByteArray> sportsFavouriteRow {SportsStore::favouriteKey, {}};
const Setting<QByteArray> sportsCacheRow {SportsStore::cacheKey, {}};

std::optional<QJsonValue> parsed(const ConnectedHTTP::Result& result)
{
    if (!result.body)
        return std::nullopt;
    return ProviderHTTP::parseJson(*result.body);
}

} // namespace

SportsStore::SportsStore(Defaults& defaults, NotificationCenter& center, const PreferencesStore& prefs,
    Scheduler& scheduler, const Clock& clock, const SportsFeed& feed, Analytics& analytics, QObject* parent)
    : ConnectedStore(scheduler, kTickInterval, parent)
    , m_defaults(defaults)
    , m_center(center)
    , m_prefs(prefs)
    , m_clock(clock)
    , m_feed(feed)
    , m_analytics(analytics)
{
    // Both rows are decoded before they are compared: a snapshot counts only with a favourite
    // whose team id it carries, otherwise the store starts without one.
    if (const auto data = sportsFavouriteRow.stored(defaults))
        m_favourite = SportsFavourite::decode(*data);
    if (const auto data = sportsCacheRow.stored(defaults))
        m_snapshot = SportsSnapshot::decode(*data);
    if (!m_favourite || !m_snapshot || m_snapshot->teamID != m_favourite->team.id)
        m_snapshot.reset();
}

SportsStore::~SportsStore() = default;

bool SportsStore::isEnabled() const
{
    return m_prefs.placement(WidgetKind::sports) != WidgetPlacement::off;
}

bool SportsStore::hasContent() const
{
    // A snapshot with just a standing line is not content; it takes a last or a next game.
    return m_snapshot && m_favourite && m_favourite->team.id == m_snapshot->teamID
        && (m_snapshot->last || m_snapshot->next);
}

std::optional<SportsGame> SportsStore::liveWindowGame() const
{
    if (!m_snapshot || !m_snapshot->next)
        return std::nullopt;
    const SportsGame& next = *m_snapshot->next;
    if (next.isLive())
        return next;
    if (next.isFinished())
        return std::nullopt;
    // The stored state dates from the last fetch and may still say "pre" after the start, so the
    // clock decides too. For a 15:00 start the window runs from 15:00:00 to 19:59:59; at 20:00:00
    // the difference is 18000 and the game is out.
    const qint64 since = next.date.secsTo(m_clock.now());
    if (since >= 0 && since < kGameLiveWindowSeconds)
        return next;
    return std::nullopt;
}

std::chrono::seconds SportsStore::refreshInterval() const
{
    if (!m_snapshot)
        return std::chrono::seconds(300);
    if (!m_snapshot->next)
        return std::chrono::seconds(10800);
    // The nearer the game, the shorter the wait: 5 hours ahead (18000 s) gives 30 minutes, 8 hours
    // gives 3 hours. A start already past is negative and falls into the 5-minute case.
    const qint64 until = m_clock.now().secsTo(m_snapshot->next->date);
    if (until < 3600)
        return std::chrono::seconds(300);
    if (until < 21600)
        return std::chrono::seconds(1800);
    return std::chrono::seconds(10800);
}

void SportsStore::tick()
{
    if (!isEnabled() || !m_favourite)
        return;
    const QDateTime now = m_clock.now();
    if (const auto live = liveWindowGame()) {
        if (!m_lastLiveFetch || m_lastLiveFetch->secsTo(now) >= kLiveRefreshSeconds)
            refreshLive(*live);
        // Returns even when the 60 seconds aren't up, so the full refresh stays out of the live
        // window.
        return;
    }
    if (!m_lastFetch || std::chrono::seconds(m_lastFetch->secsTo(now)) >= refreshInterval())
        refresh();
}

// Hands out the favourite's league and marks a round as running. A caller that gets a league must
// clear m_inFlight once its answers are in, or later rounds are refused; without a league the flag
// is left alone.
std::optional<SportsLeague> SportsStore::claimRefresh()
{
    if (!m_favourite || m_inFlight)
        return std::nullopt;
    const auto league = SportsLeague::find(m_favourite->leagueID);
    if (league)
        m_inFlight = true;
    return league;
}

void SportsStore::refresh()
{
    const auto league = claimRefresh();
    if (!league)
        return;

    // Shared by the two requests, which may finish in either order; the one that brings `pending`
    // to 0 does the work. The count is a plain int, so both answers must be delivered on one
    // thread.
    struct Round {
        int pending = 2;
        std::optional<QJsonValue> record;
        std::optional<QJsonValue> schedule;
    };
    auto round = std::make_shared<Round>();
    const QString teamID = m_favourite->team.id;
    QPointer<SportsStore> self(this);
    const auto finish = [self, round, teamID] {
        // The count drops before `self` is tested, so each answer is counted even if the store is
        // gone.
        if (--round->pending > 0 || !self)
            return;
        SportsStore& store = *self;
        const QDateTime now = store.m_clock.now();
        std::optional<QJsonObject> team;
        if (round->record && round->record->isObject()
            && round->record->toObject().value(QLatin1String("team")).isObject())
            team = round->record->toObject().value(QLatin1String("team")).toObject();
        const bool haveSchedule = round->schedule && round->schedule->isObject();
        const QList<SportsGame> schedule
            = haveSchedule ? SportsFeed::parseEvents(*round->schedule) : QList<SportsGame>();
        QList<SportsGame> nextEvents;
        if (team) {
            QJsonObject wrapper;
            // Wrapped under "events" so the schedule's reader can be reused. Inserting an
            // undefined value adds no key, so a team without "nextEvent" gives no games.
            wrapper.insert(QStringLiteral("events"), team->value(QLatin1String("nextEvent")));
            nextEvents = SportsFeed::parseEvents(wrapper);
        }
        const auto last = SportsFeed::pickLast(schedule);
        const auto next = SportsFeed::pickNext(nextEvents, schedule, now);

        // Done ahead of the early returns, so a failed round also frees the flag and waits a full
        // interval instead of retrying at each tick.
        store.m_inFlight = false;
        store.m_lastFetch = store.m_clock.now();
        if (!team && !haveSchedule)
            return;
        if (!store.m_favourite || store.m_favourite->team.id != teamID)
            return;
        // Starts from the current snapshot, so a standing or last result that this round lacks
        // keeps its old value. `next` is always replaced, even by nothing, so a game that is over
        // doesn't linger.
        SportsSnapshot snapshot = store.m_snapshot.value_or(SportsSnapshot {teamID, {}, {}, {}, now});
        snapshot.teamID = teamID;
        if (team && team->value(QLatin1String("standingSummary")).isString())
            snapshot.standing = team->value(QLatin1String("standingSummary")).toString();
        if (last)
            snapshot.last = last;
        snapshot.next = next;
        snapshot.updated = now;
        store.publish(snapshot);
    };
    ConnectedHTTP::data(m_feed.teamUrl(*league, teamID), [round, finish](const ConnectedHTTP::Result& result) {
        round->record = parsed(result);
        finish();
    });
    ConnectedHTTP::data(m_feed.scheduleUrl(*league, teamID), [round, finish](const ConnectedHTTP::Result& result) {
        round->schedule = parsed(result);
        finish();
    });
}

// The scoreboard is asked for by New York's calendar day: 2025-03-02 01:30 UTC is still 20:30 on 1
// March there and gives "20250301".
QString SportsStore::scoreboardDay(const QDateTime& date)
{
    return date.toTimeZone(QTimeZone("America/New_York")).toString(QStringLiteral("yyyyMMdd"));
}

void SportsStore::refreshLive(const SportsGame& game)
{
    const auto league = claimRefresh();
    if (!league)
        return;
    // Stamped at the start, so a failed request also waits its 60 seconds.
    m_lastLiveFetch = m_clock.now();
    QPointer<SportsStore> self(this);
    // Copied because `game` refers to a local of tick(), which is gone when the answer arrives.
    const QString gameID = game.id;
    ConnectedHTTP::data(
        m_feed.scoreboardUrl(*league, scoreboardDay(game.date)), [self, gameID](const ConnectedHTTP::Result& result) {
            if (!self)
                return;
            std::optional<SportsGame> found;
            // A failed answer becomes a null value, which reads as no events, so nothing is found
            // and the snapshot stays as it is.
            for (const SportsGame& candidate : SportsFeed::parseEvents(parsed(result).value_or(QJsonValue()))) {
                if (candidate.id == gameID) {
                    found = candidate;
                    break;
                }
            }
            // Must come before refresh() below, which would otherwise be refused by claimRefresh.
            self->m_inFlight = false;
            if (!self->m_snapshot || !found)
                return;
            SportsSnapshot snapshot = *self->m_snapshot;
            // The final score is published at once as the last result; the full refresh that
            // follows looks up the next game and the standing.
            if (found->isFinished()) {
                snapshot.last = found;
                snapshot.next.reset();
                self->publish(snapshot);
                self->m_lastFetch.reset();
                self->refresh();
                return;
            }
            snapshot.next = found;
            snapshot.updated = self->m_clock.now();
            self->publish(snapshot);
        });
}

void SportsStore::publish(const SportsSnapshot& snapshot)
{
    // Equality includes `updated`, so the same games fetched at a later time still count as a
    // change. No snapshot yet also differs.
    const bool changed = m_snapshot != snapshot;
    m_snapshot = snapshot;
    persist();
    if (changed)
        Q_EMIT snapshotChanged();
}

void SportsStore::choose(const SportsTeam& team, const SportsLeague& league)
{
    m_favourite = SportsFavourite {league.id(), team};
    sportsFavouriteRow.write(m_defaults, m_favourite->encode());
    // The old team's results go from memory and preferences before the signals, so listeners see
    // the new favourite with no snapshot rather than another team's games.
    m_snapshot.reset();
    m_lastFetch.reset();
    sportsCacheRow.clear(m_defaults);
    Q_EMIT favouriteChanged();
    Q_EMIT snapshotChanged();
    m_center.post(NotificationNames::zeltPreferencesChanged);
    m_analytics.track(QStringLiteral("sports_team_picked"), {{QStringLiteral("league"), league.id()}});
    refresh();
}

void SportsStore::clear()
{
    // Memory and stored rows are emptied before the signals. A full refresh still under way then
    // finds no favourite and drops its result.
    m_favourite.reset();
    m_snapshot.reset();
    sportsFavouriteRow.clear(m_defaults);
    sportsCacheRow.clear(m_defaults);
    Q_EMIT favouriteChanged();
    Q_EMIT snapshotChanged();
    m_center.post(NotificationNames::zeltPreferencesChanged);
}

void SportsStore::persist()
{
    // Writes only; choose and clear remove the row themselves.
    if (m_snapshot)
        sportsCacheRow.write(m_defaults, m_snapshot->encode());
}

void SportsStore::teams(const SportsLeague& league, std::function<void(QList<SportsTeam>)> done)
{
    const QString id = league.id();
    if (const auto it = m_teamsCache.constFind(id); it != m_teamsCache.constEnd()) {
        const QList<SportsTeam> list = *it;
        // Always later, like a fetched answer, so callers see one order of events.
        QMetaObject::invokeMethod(
            this, [done, list] { done(list); }, Qt::QueuedConnection);
        return;
    }
    QPointer<SportsStore> self(this);
    ConnectedHTTP::data(m_feed.teamsUrl(league), [self, id, done](const ConnectedHTTP::Result& result) {
        const QList<SportsTeam> list = result.body ? SportsFeed::parseTeams(*result.body) : QList<SportsTeam>();
        // Only filled lists are cached, for the store's lifetime; after a failure the next call
        // asks again.
        if (self && !list.isEmpty())
            self->m_teamsCache.insert(id, list);
        // Called even when the store is gone, so `done` must guard what it captures.
        done(list);
    });
}
