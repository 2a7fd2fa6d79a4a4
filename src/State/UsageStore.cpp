/*
 * Stores and reads back per-day usage totals in SQLite, and guards stored rows against totals that
 * were counted without them. Opening checks the file before migrate() creates missing tables; a
 * damaged file is renamed and a fresh one begun. Loads and saves meet in the sets of unread days:
 * a failed load adds its day, a later good one removes it, and saves skip the days in the set, so
 * the protection begins with the first load. A failed load or save also goes through
 * recoverIfDamaged(), which may close or replace m_db.
 */
#include "State/UsageStore.h"

#include "Core/Log.h"
#include "Platform/AppPaths.h"
#include "Platform/Clock.h"
#include "Platform/FileIdentity.h"
#include "State/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace {

// The stored seconds are replaced, not added to, so callers pass the day's running total: 40
// stored and 60 saved leaves 60. The conflict target relies on the primary key (day, bundle_id)
// that migrate() creates.
const QString kAppUsageUpsert
    = QStringLiteral("INSERT INTO app_usage (day, bundle_id, name, seconds) VALUES (?, ?, ?, ?)\n"
                     "ON CONFLICT(day, bundle_id) DO UPDATE SET seconds = excluded.seconds, name = excluded.name;");

// The placeholders are filled by position in saveDailyStats(), so columns, marks and values must
// change together. COALESCE takes the first value that is not NULL, here the stored one, while
// last_active is taken from the new values even when that is NULL.
const QString kDailyStatsUpsert
    = QStringLiteral("INSERT INTO daily_stats\n"
                     "    (day, keystrokes, mouse_clicks, mouse_distance, active_seconds, machine_on_seconds,\n"
                     "     app_switches, longest_focus_seconds, longest_focus_app, first_active, last_active)\n"
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)\n"
                     "ON CONFLICT(day) DO UPDATE SET\n"
                     "    keystrokes = excluded.keystrokes,\n"
                     "    mouse_clicks = excluded.mouse_clicks,\n"
                     "    mouse_distance = excluded.mouse_distance,\n"
                     "    active_seconds = excluded.active_seconds,\n"
                     "    machine_on_seconds = excluded.machine_on_seconds,\n"
                     "    app_switches = excluded.app_switches,\n"
                     "    longest_focus_seconds = excluded.longest_focus_seconds,\n"
                     "    longest_focus_app = excluded.longest_focus_app,\n"
                     "    first_active = COALESCE(daily_stats.first_active, excluded.first_active),\n"
                     "    last_active = excluded.last_active;");

const QString kDailyStatsSelect
    = QStringLiteral("SELECT keystrokes, mouse_clicks, mouse_distance, active_seconds, machine_on_seconds,\n"
                     "       app_switches, longest_focus_seconds, longest_focus_app, first_active, last_active\n"
                     "FROM daily_stats WHERE day = ?");

// Times are stored as seconds since the epoch with the milliseconds as the fraction, so 1500 ms
// becomes 1.5. An unset time becomes an empty QVariant rather than 0.
QVariant optionalSeconds(const std::optional<QDateTime>& date)
{
    if (!date)
        return QVariant();
    return double(date->toMSecsSinceEpoch()) / 1000.0;
}

std::optional<QDateTime> dateFromSeconds(const Database::Row& row, int column)
{
    const double seconds = row.doubleAt(column);
    // The negated comparison refuses NaN along with zero and negative values; such a time counts
    // as absent, like NULL.
    if (row.isNull(column) || !(seconds > 0))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0));
}

} // namespace

UsageStore::UsageStore(const QString& path, Clock& clock)
    : m_path(path)
    , m_clock(clock)
{
    // A folder that cannot be made shows up as a failed open just below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    open();
}

// damage() has to run before migrate(), since CREATE TABLE IF NOT EXISTS would leave a table with
// missing columns as it is. Each early return leaves m_db null, which the rest of the class takes
// as closed.
void UsageStore::open()
{
    m_db = Database::open(m_path);
    if (!m_db)
        return;
    const QString reason = damage();
    if (!reason.isEmpty()) {
        if (!setAside(reason))
            return;
        m_db = Database::open(m_path);
        if (!m_db)
            return;
    }
    migrate();
}

QString UsageStore::damage()
{
    // A file that is busy now says nothing about its health; it is kept.
    switch (m_db->check()) {
    case Database::Health::busy:
        return QString();
    case Database::Health::damaged:
        return QStringLiteral("is damaged or not a database");
    case Database::Health::ok:
        break;
    }
    // The screen-time history reads these columns by name, and every save
    // writes them: a table without them would fail for ever.
    const QList<std::pair<QString, QStringList>> expected {
        {QStringLiteral("app_usage"), {"day", "bundle_id", "name", "seconds"}},
        {QStringLiteral("daily_stats"),
            {"day", "keystrokes", "mouse_clicks", "mouse_distance", "active_seconds", "machine_on_seconds",
                "app_switches", "longest_focus_seconds", "longest_focus_app", "first_active", "last_active"}},
    };
    for (const auto& [table, columns] : expected) {
        const std::optional<QStringList> found = m_db->columns(table);
        // A table that is not there yet is no damage: migrate() creates it. Columns beyond the
        // expected ones are accepted too.
        if (!found || found->isEmpty())
            continue;
        for (const QString& column : columns) {
            if (!found->contains(column))
                return QStringLiteral("has a table %1 without the column %2").arg(table, column);
        }
    }
    return QString();
}

bool UsageStore::setAside(const QString& reason)
{
    // The connection is closed before the rename, so this store no longer has the file open during
    // the move. When the move fails, this is also what leaves the store closed.
    m_db.reset();
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_path + QStringLiteral(".corrupt-") + stamp;
    // A second move within the same second finds its name taken and gets -1 at the end, the next
    // one -2, so a file kept earlier is not replaced.
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = m_path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(m_path, target)) {
        // The damaged file is left alone, not used, and the move tried again
        // an hour on: using it would fail every statement, and trying at
        // once would say the same thing every few seconds for ever.
        m_stuckSince = m_clock.now();
        m_stuckReason = reason;
        m_stuckFile = FileIdentity::of(m_path);
        Log::line(QStringLiteral("usage database %1 %2 and cannot be moved aside; statistics will not be saved "
                                 "(trying again in an hour)")
                      .arg(m_path, reason));
        return false;
    }
    // Its journal belongs to it: replayed into a fresh file it would do harm.
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        if (QFileInfo::exists(m_path + suffix))
            QFile::rename(m_path + suffix, target + suffix);
    }
    // These describe the file just moved. Left in place, the unread marks would go on refusing
    // saves for days of which the fresh file holds no rows.
    m_unreadStats.clear();
    m_unreadApps.clear();
    m_averageKPM.reset();
    Log::line(QStringLiteral("usage database %1 %2 - kept as %3 and starting a fresh one").arg(m_path, reason, target));
    return true;
}

void UsageStore::recoverIfDamaged()
{
    if (!m_db || !Database::isDamageCode(m_db->lastFailure()))
        return;
    if (setAside(QStringLiteral("was damaged while in use")))
        open();
}

bool UsageStore::ready()
{
    // A store closed for another reason than a failed move has no m_stuckSince and is not reopened
    // here. With one, 3599 seconds still return false and 3600 go on to a new try.
    if (m_db || !m_stuckSince || m_stuckSince->secsTo(m_clock.now()) < retrySeconds)
        return bool(m_db);
    // Cleared first because setAside() sets it anew when the move fails again, which starts
    // another hour's wait.
    m_stuckSince.reset();
    // The same damaged file is moved without opening it again (opening
    // says its own lines about the damage); one put in its place is looked
    // at afresh.
    if (FileIdentity::of(m_path) != m_stuckFile || setAside(m_stuckReason))
        open();
    return bool(m_db);
}

UsageStore::~UsageStore() = default;

// Existing tables and their rows stay untouched. The primary keys are what the ON CONFLICT clauses
// of the upserts match, and first_active has to allow NULL for its COALESCE to have an effect.
void UsageStore::migrate()
{
    m_db->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS app_usage (\n"
                              "    day TEXT NOT NULL,\n"
                              "    bundle_id TEXT NOT NULL,\n"
                              "    name TEXT NOT NULL,\n"
                              "    seconds REAL NOT NULL DEFAULT 0,\n"
                              "    PRIMARY KEY (day, bundle_id)\n"
                              ");"));
    m_db->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS daily_stats (\n"
                              "    day TEXT PRIMARY KEY,\n"
                              "    keystrokes INTEGER NOT NULL DEFAULT 0,\n"
                              "    mouse_clicks INTEGER NOT NULL DEFAULT 0,\n"
                              "    mouse_distance REAL NOT NULL DEFAULT 0,\n"
                              "    active_seconds REAL NOT NULL DEFAULT 0,\n"
                              "    machine_on_seconds REAL NOT NULL DEFAULT 0,\n"
                              "    app_switches INTEGER NOT NULL DEFAULT 0,\n"
                              "    longest_focus_seconds REAL NOT NULL DEFAULT 0,\n"
                              "    longest_focus_app TEXT,\n"
                              "    first_active REAL,\n"
                              "    last_active REAL\n"
                              ");"));
}

QString UsageStore::dayKey(const QDateTime& date)
{
    // The C locale keeps the digits ASCII whatever the user's language.
    return QLocale::c().toString(date.toLocalTime().date(), QStringLiteral("yyyy-MM-dd"));
}

QString UsageStore::today() const
{
    return dayKey(m_clock.now());
}

QList<AppUsage> UsageStore::loadAppUsage(const QString& day, bool* ok)
{
    if (ok)
        *ok = ready();
    if (!m_db)
        return {};
    bool read = false;
    const QList<AppUsage> apps = m_db->query<AppUsage>(
        QStringLiteral("SELECT bundle_id, name, seconds FROM app_usage WHERE day = ? ORDER BY seconds DESC"), {day},
        [](const Database::Row& row) {
            AppUsage usage;
            usage.bundleID = row.textAt(0).value_or(QString());
            usage.name = row.textAt(1).value_or(QString());
            usage.seconds = row.doubleAt(2);
            return usage;
        },
        &read);
    if (ok)
        *ok = read;
    if (read) {
        m_unreadApps.remove(day);
        return apps;
    }
    // Marked before the recovery, which empties the set once the damaged file is moved; in the
    // other order the day would stay refused with no old rows to protect.
    m_unreadApps.insert(day);
    recoverIfDamaged();
    return {};
}

void UsageStore::saveAppUsage(const QList<AppUsage>& apps, const QString& day)
{
    // An empty list changes nothing, and rows of apps missing from the list stay, as nothing here
    // deletes.
    if (!ready() || apps.isEmpty())
        return;
    if (m_unreadApps.contains(day)) {
        // The refusal is logged once per day and table while the store lives; the prefix keeps the
        // two tables apart in one set.
        if (!m_refusalLogged.contains(QStringLiteral("apps ") + day)) {
            m_refusalLogged.insert(QStringLiteral("apps ") + day);
            Log::line(QStringLiteral("not saving the app usage of %1: its stored rows could not be read").arg(day));
        }
        return;
    }
    for (const AppUsage& app : apps) {
        if (!m_db->write(kAppUsageUpsert, {day, app.bundleID, app.name, app.seconds})) {
            // The recovery may have closed or replaced m_db, so the loop must not go on with the
            // remaining apps.
            recoverIfDamaged();
            return;
        }
    }
}

std::optional<DailyStats> UsageStore::loadDailyStats(const QString& day, bool* ok)
{
    if (ok)
        *ok = ready();
    if (!m_db)
        return std::nullopt;
    bool read = false;
    const QList<DailyStats> rows = m_db->query<DailyStats>(
        kDailyStatsSelect, {day},
        [](const Database::Row& row) {
            DailyStats stats;
            stats.rhythm.totalKeystrokes = row.intAt(0);
            stats.rhythm.mouseClicks = row.intAt(1);
            stats.rhythm.mouseDistanceMeters = row.doubleAt(2);
            stats.summary.activeSeconds = row.doubleAt(3);
            stats.summary.machineOnSeconds = row.doubleAt(4);
            stats.summary.appSwitches = row.intAt(5);
            stats.summary.longestFocusSeconds = row.doubleAt(6);
            const std::optional<QString> app = row.textAt(7);
            if (app && !app->isEmpty())
                stats.summary.longestFocusApp = app;
            stats.summary.firstActive = dateFromSeconds(row, 8);
            stats.summary.lastActive = dateFromSeconds(row, 9);
            return stats;
        },
        &read);
    if (ok)
        *ok = read;
    if (!read) {
        m_unreadStats.insert(day);
        recoverIfDamaged();
        return std::nullopt;
    }
    m_unreadStats.remove(day);
    // No row is still a good read: ok stays true and the day may be saved.
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

void UsageStore::saveDailyStats(const ActivitySummary& summary, const InputRhythm& rhythm, const QString& day)
{
    if (!ready())
        return;
    if (m_unreadStats.contains(day)) {
        if (!m_refusalLogged.contains(QStringLiteral("stats ") + day)) {
            m_refusalLogged.insert(QStringLiteral("stats ") + day);
            Log::line(QStringLiteral("not saving the totals of %1: its stored row could not be read").arg(day));
        }
        return;
    }
    // Today's own row is saved every minute, and is left out of the average
    // the rhythm keeps; any other row may be in it.
    if (m_averageKPM && (day != m_averageKPM->today || !m_averageKPM->excludingToday))
        m_averageKPM.reset();
    const bool written = m_db->write(kDailyStatsUpsert,
        {day, rhythm.totalKeystrokes, rhythm.mouseClicks, rhythm.mouseDistanceMeters, summary.activeSeconds,
            summary.machineOnSeconds, summary.appSwitches, summary.longestFocusSeconds,
            summary.longestFocusApp ? QVariant(*summary.longestFocusApp) : QVariant(),
            optionalSeconds(summary.firstActive), optionalSeconds(summary.lastActive)});
    if (!written)
        recoverIfDamaged();
}

double UsageStore::averageKPM(bool excludingToday, int days)
{
    if (!m_db)
        return 0;
    const QString day = today();
    // The day is part of the key, so the kept figure lapses when the local date changes, even
    // without a save. Other arguments also compute anew and replace it.
    if (m_averageKPM && m_averageKPM->excludingToday == excludingToday && m_averageKPM->days == days
        && m_averageKPM->today == day)
        return m_averageKPM->value;
    QString sql = QStringLiteral("SELECT keystrokes, active_seconds FROM daily_stats\nWHERE active_seconds > 300 ");
    QVariantList values;
    if (excludingToday) {
        sql += QStringLiteral("AND day != ?");
        values.append(day);
    }
    sql += QStringLiteral("\nORDER BY day DESC LIMIT ?");
    values.append(days);
    // Each day gives its own rate: 1200 keystrokes in 600 active seconds are 1200 / 10 = 120 per
    // minute.
    const QList<double> rates = m_db->query<double>(sql, values, [](const Database::Row& row) {
        const double activeSeconds = row.doubleAt(1);
        return activeSeconds > 0 ? double(row.intAt(0)) / (activeSeconds / 60.0) : 0.0;
    });
    double sum = 0;
    int count = 0;
    // Days without keystrokes have used up a place in the limit but do not lower the mean: rates
    // of 120, 0 and 60 give 180 / 2 = 90. Each counted day weighs the same, however long it was
    // active.
    for (double rate : rates) {
        if (rate > 0) {
            sum += rate;
            ++count;
        }
    }
    const double average = count > 0 ? sum / count : 0;
    m_averageKPM = KeptAverage {excludingToday, days, day, average};
    return average;
}

// Unlike averageKPM() this keeps no result and also counts short days: 3600 and 200 active seconds
// give 1900.
double UsageStore::averageActiveSeconds(int days)
{
    if (!m_db)
        return 0;
    const QList<double> values = m_db->query<double>(
        QStringLiteral("SELECT active_seconds FROM daily_stats WHERE day != ? AND active_seconds > 0\n"
                       "ORDER BY day DESC LIMIT ?"),
        {today(), days}, [](const Database::Row& row) { return row.doubleAt(0); });
    if (values.isEmpty())
        return 0;
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum / double(values.size());
}
