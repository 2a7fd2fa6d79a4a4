#pragma once

#include "Models/AppUsage.h"
#include "Models/DailyStats.h"

#include <QDateTime>
#include <QList>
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
class UsageStore
{
public:
    // Opens (creating the folder, the file and the tables when missing) the
    // database at path. "Today" is read from clock.
    UsageStore(const QString& path, Clock& clock);
    ~UsageStore();

    // The app's store on AppPaths::usageDatabase(), opened on first use.
    static UsageStore& shared();

    bool isOpen() const { return bool(m_db); }

    // Today's apps of that day, most seconds first. No icon paths.
    QList<AppUsage> loadAppUsage(const QString& day);
    // One upsert per app: seconds and name replace the stored ones.
    void saveAppUsage(const QList<AppUsage>& apps, const QString& day);
    std::optional<DailyStats> loadDailyStats(const QString& day);
    // Upserts the day's row; a stored first-active time is never replaced
    // (a stored NULL takes the new one).
    void saveDailyStats(const ActivitySummary& summary, const InputRhythm& rhythm, const QString& day);
    // Mean keystrokes per active minute over the most recent `days` days
    // with more than 300 active seconds; 0 when there are none.
    double averageKPM(bool excludingToday, int days);
    // Mean active seconds of the most recent `days` days other than today
    // with any activity; 0 when there are none.
    double averageActiveSeconds(int days);

    // "yyyy-MM-dd" of the date in the current time zone. Keys compare as
    // plain strings.
    static QString dayKey(const QDateTime& date);

private:
    void migrate();
    QString today() const;

    Clock& m_clock;
    std::unique_ptr<Database> m_db;
};
