#pragma once

#include "Models/AppUsage.h"
#include "Models/DailyStats.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class Clock;
class Database;

// Daily usage statistics in the SQLite file "zelt.sqlite": seconds per app
// and day (app_usage) and one row of totals per day (daily_stats). The
// screen-time history opens the same file on its own connection and reads
// both tables, so their names, columns and the day-key form are fixed.
//
// When the file cannot be opened every load is empty, every save does nothing
// and the averages are 0: the app runs on without statistics.
//
// A file that is no database, fails its integrity check or has tables with
// other columns is moved aside (to "<name>.corrupt-<time>", with a log line)
// and a fresh one started. One that cannot be moved is left alone and not
// used; the move is tried again (and said again) at most once an hour. A load
// that fails (another process keeps the file
// busy, say) is told apart from one that finds no row, and a day whose rows
// could not be read is not saved until a later load of it succeeds: the
// totals counted since would otherwise replace the stored ones.
class UsageStore
{
public:
    // Opens (creating the folder, the file and the tables when missing) the
    // database at path. "Today" is read from clock.
    UsageStore(const QString& path, Clock& clock);
    ~UsageStore();

    bool isOpen() const { return bool(m_db); }

    // The apps of that day, most seconds first. No icon paths. ok (when
    // given) is false when the rows could not be read.
    QList<AppUsage> loadAppUsage(const QString& day, bool* ok = nullptr);
    // One upsert per app: seconds and name replace the stored ones. Refused
    // while the day's apps could not be read.
    void saveAppUsage(const QList<AppUsage>& apps, const QString& day);
    // Absent when there is no row, or (ok false) when it could not be read.
    std::optional<DailyStats> loadDailyStats(const QString& day, bool* ok = nullptr);
    // Upserts the day's row; a stored first-active time is never replaced
    // (a stored NULL takes the new one). Refused while the day's row could
    // not be read.
    void saveDailyStats(const ActivitySummary& summary, const InputRhythm& rhythm, const QString& day);
    // Mean keystrokes per active minute over the most recent `days` days
    // with more than 300 active seconds; 0 when there are none. The rhythm
    // asks every few seconds for a figure that changes once a day: it is
    // kept for the day, until a save of a row it counts.
    double averageKPM(bool excludingToday, int days);
    // Mean active seconds of the most recent `days` days other than today
    // with any activity; 0 when there are none.
    double averageActiveSeconds(int days);

    // "yyyy-MM-dd" of the date in the current time zone. Keys compare as
    // plain strings.
    static QString dayKey(const QDateTime& date);

private:
    void open();
    // Why the open file cannot be used as it is; empty when it can.
    QString damage();
    // False, leaving the store closed, when the file cannot be moved.
    bool setAside(const QString& reason);
    // Whether the store is open, after trying a stuck file's move again
    // once it is due.
    bool ready();
    // A statement failed because the file is damaged: set it aside and
    // start afresh.
    void recoverIfDamaged();
    void migrate();
    QString today() const;

    QString m_path;
    Clock& m_clock;
    std::unique_ptr<Database> m_db;
    // Days whose stored rows could not be read, per table.
    QSet<QString> m_unreadStats;
    QSet<QString> m_unreadApps;
    QSet<QString> m_refusalLogged;
    // When a damaged file last could not be moved aside.
    std::optional<QDateTime> m_stuckSince;
    QString m_stuckReason;
    QByteArray m_stuckFile;
    // The last typing average and what it was computed over.
    struct KeptAverage {
        bool excludingToday = true;
        int days = 0;
        QString today;
        double value = 0;
    };
    std::optional<KeptAverage> m_averageKPM;
    static constexpr qint64 retrySeconds = 3600;
};
