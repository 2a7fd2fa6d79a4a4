#include "State/UsageStore.h"
#include "State/Database.h"
#include "support/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Reads the file through its own connection, as the screen-time history does.
class RawFile
{
public:
    explicit RawFile(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~RawFile() { sqlite3_close(m_db); }

    // The first column of every row, as text ("NULL" for NULL).
    QStringList column(const QString& sql) const
    {
        QStringList values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            return {QStringLiteral("prepare failed: ") + QString::fromUtf8(sqlite3_errmsg(m_db))};
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            values.append(text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QStringLiteral("NULL"));
        }
        sqlite3_finalize(statement);
        return values;
    }

private:
    sqlite3* m_db = nullptr;
};

class UsageStoreTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.path() + QStringLiteral("/Zelt/zelt.sqlite"); }

    QTemporaryDir m_dir;
    VirtualClock m_clock {QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
};

ActivitySummary summaryWith(double active, std::optional<QDateTime> first = std::nullopt)
{
    ActivitySummary summary;
    summary.activeSeconds = active;
    summary.machineOnSeconds = active + 10;
    summary.appSwitches = 7;
    summary.longestFocusSeconds = 42.5;
    summary.longestFocusApp = QStringLiteral("Editor");
    summary.firstActive = first;
    summary.lastActive = QDateTime(QDate(2026, 3, 10), QTime(11, 59, 30));
    return summary;
}

InputRhythm totals(qint64 keys, qint64 clicks = 0, double meters = 0)
{
    InputRhythm rhythm;
    rhythm.totalKeystrokes = keys;
    rhythm.mouseClicks = clicks;
    rhythm.mouseDistanceMeters = meters;
    rhythm.keystrokesPerMinute = 99; // never stored
    rhythm.dailyAverageKPM = 77; // never stored
    return rhythm;
}

} // namespace

TEST_F(UsageStoreTest, FirstOpenCreatesFolderFileTablesAndWal)
{
    {
        UsageStore store(path(), m_clock);
        ASSERT_TRUE(store.isOpen());
    }
    ASSERT_TRUE(QFile::exists(path()));
    RawFile file(path());
    EXPECT_EQ(file.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")),
        QStringList({QStringLiteral("app_usage"), QStringLiteral("daily_stats")}));
    EXPECT_EQ(file.column(QStringLiteral("PRAGMA journal_mode")), QStringList {QStringLiteral("wal")});
    // The columns the screen-time history reads.
    EXPECT_EQ(file.column(QStringLiteral("SELECT name FROM pragma_table_info('app_usage')")),
        QStringList(
            {QStringLiteral("day"), QStringLiteral("bundle_id"), QStringLiteral("name"), QStringLiteral("seconds")}));
    EXPECT_EQ(file.column(QStringLiteral("SELECT name FROM pragma_table_info('daily_stats')")).size(), 11);
}

TEST_F(UsageStoreTest, ReopeningKeepsTheStoredRows)
{
    {
        UsageStore store(path(), m_clock);
        store.saveAppUsage(
            {{QStringLiteral("xterm"), QStringLiteral("XTerm"), 12.5, {}}}, QStringLiteral("2026-03-10"));
    }
    UsageStore again(path(), m_clock);
    const QList<AppUsage> apps = again.loadAppUsage(QStringLiteral("2026-03-10"));
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps.first(), (AppUsage {QStringLiteral("xterm"), QStringLiteral("XTerm"), 12.5, std::nullopt}));
}

TEST_F(UsageStoreTest, AppUsageUpsertKeepsOneRowPerDayAndAppAndStoresNamesVerbatim)
{
    UsageStore store(path(), m_clock);
    const QString tricky = QStringLiteral("Bob's \"App\"; DROP TABLE app_usage; --");
    store.saveAppUsage({{QStringLiteral("a"), QStringLiteral("Old"), 10, {}}, {QStringLiteral("b"), tricky, 5, {}}},
        QStringLiteral("2026-03-10"));
    store.saveAppUsage({{QStringLiteral("a"), QStringLiteral("New"), 30, {}}}, QStringLiteral("2026-03-10"));
    store.saveAppUsage({{QStringLiteral("a"), QStringLiteral("Other day"), 1, {}}}, QStringLiteral("2026-03-09"));
    store.saveAppUsage({}, QStringLiteral("2026-03-08"));

    const QList<AppUsage> today = store.loadAppUsage(QStringLiteral("2026-03-10"));
    ASSERT_EQ(today.size(), 2);
    EXPECT_EQ(today[0].bundleID, QStringLiteral("a")); // most seconds first
    EXPECT_EQ(today[0].name, QStringLiteral("New"));
    EXPECT_EQ(today[0].seconds, 30);
    EXPECT_EQ(today[1].name, tricky);
    EXPECT_FALSE(today[1].iconPath);
    EXPECT_EQ(store.loadAppUsage(QStringLiteral("2026-03-09")).size(), 1);
    EXPECT_TRUE(store.loadAppUsage(QStringLiteral("2026-03-08")).isEmpty());
}

TEST_F(UsageStoreTest, DailyStatsRoundTripAndKeepTheFirstActiveTime)
{
    UsageStore store(path(), m_clock);
    const QString day = QStringLiteral("2026-03-10");
    const QDateTime morning(QDate(2026, 3, 10), QTime(8, 15, 30, 250));
    store.saveDailyStats(summaryWith(600, morning), totals(1200, 30, 4.5), day);
    store.saveDailyStats(summaryWith(900, QDateTime(QDate(2026, 3, 10), QTime(11, 0))), totals(1500, 31, 5), day);

    const std::optional<DailyStats> stats = store.loadDailyStats(day);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->summary.activeSeconds, 900);
    EXPECT_EQ(stats->summary.machineOnSeconds, 910);
    EXPECT_EQ(stats->summary.appSwitches, 7);
    EXPECT_EQ(stats->summary.longestFocusSeconds, 42.5);
    EXPECT_EQ(stats->summary.longestFocusApp, QStringLiteral("Editor"));
    EXPECT_EQ(stats->summary.firstActive, morning); // the first save's, to the millisecond
    EXPECT_EQ(stats->summary.lastActive, QDateTime(QDate(2026, 3, 10), QTime(11, 59, 30)));
    EXPECT_FALSE(stats->summary.isIdle);
    EXPECT_EQ(stats->rhythm.totalKeystrokes, 1500);
    EXPECT_EQ(stats->rhythm.mouseClicks, 31);
    EXPECT_EQ(stats->rhythm.mouseDistanceMeters, 5);
    EXPECT_EQ(stats->rhythm.keystrokesPerMinute, 0);
    EXPECT_EQ(stats->rhythm.dailyAverageKPM, 0);
    EXPECT_EQ(RawFile(path()).column(QStringLiteral("SELECT count(*) FROM daily_stats")), QStringList {"1"});
}

TEST_F(UsageStoreTest, StoredNullFirstActiveTakesTheNewValue)
{
    UsageStore store(path(), m_clock);
    const QString day = QStringLiteral("2026-03-10");
    store.saveDailyStats(summaryWith(0), totals(0), day);
    const QDateTime later(QDate(2026, 3, 10), QTime(10, 0));
    store.saveDailyStats(summaryWith(60, later), totals(5), day);
    EXPECT_EQ(store.loadDailyStats(day)->summary.firstActive, later);
}

TEST_F(UsageStoreTest, EmptyOrZeroColumnsReadAsAbsent)
{
    UsageStore store(path(), m_clock);
    Database::open(path())->exec(
        QStringLiteral("INSERT INTO daily_stats (day, longest_focus_app, first_active, last_active) VALUES "
                       "('2026-03-01', '', 0, NULL);"
                       "INSERT INTO daily_stats (day, longest_focus_app) VALUES ('2026-03-02', NULL);"));
    for (const QString& day : {QStringLiteral("2026-03-01"), QStringLiteral("2026-03-02")}) {
        SCOPED_TRACE(day.toStdString());
        const std::optional<DailyStats> stats = store.loadDailyStats(day);
        ASSERT_TRUE(stats);
        EXPECT_FALSE(stats->summary.longestFocusApp);
        EXPECT_FALSE(stats->summary.firstActive);
        EXPECT_FALSE(stats->summary.lastActive);
    }
    EXPECT_FALSE(store.loadDailyStats(QStringLiteral("2026-03-03")));
}

TEST_F(UsageStoreTest, TypingAverage)
{
    struct Row {
        const char* day;
        qint64 keys;
        double active;
    };
    struct Case {
        const char* name;
        QList<Row> rows;
        bool excludingToday;
        int days;
        double expected;
    };
    const QList<Case> cases {
        {"nothing stored", {}, true, 14, 0},
        {"days of at most 300 active seconds do not count", {{"2026-03-08", 900, 300}, {"2026-03-09", 50, 10}}, true,
            14, 0},
        {"1200 keys in 600 s is 120 a minute", {{"2026-03-09", 1200, 600}}, true, 14, 120},
        {"days without keys do not count", {{"2026-03-08", 0, 1200}, {"2026-03-09", 1200, 600}}, true, 14, 120},
        {"mean of the days", {{"2026-03-08", 600, 600}, {"2026-03-09", 1200, 600}}, true, 14, 90},
        {"today is left out whatever its size", {{"2026-03-09", 600, 600}, {"2026-03-10", 99999, 600}}, true, 14, 60},
        {"today counts when asked", {{"2026-03-09", 600, 600}, {"2026-03-10", 1800, 600}}, false, 14, 120},
        {"only the newest days", {{"2026-03-07", 6000, 600}, {"2026-03-08", 600, 600}, {"2026-03-09", 1200, 600}}, true,
            2, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        UsageStore store(dir.path() + QStringLiteral("/zelt.sqlite"), m_clock);
        for (const Row& row : c.rows)
            store.saveDailyStats(summaryWith(row.active), totals(row.keys), QString::fromLatin1(row.day));
        EXPECT_DOUBLE_EQ(store.averageKPM(c.excludingToday, c.days), c.expected);
    }
}

TEST_F(UsageStoreTest, ActiveTimeAverageLeavesOutTodayAndEmptyDays)
{
    UsageStore store(path(), m_clock);
    EXPECT_EQ(store.averageActiveSeconds(7), 0);
    store.saveDailyStats(summaryWith(100), totals(0), QStringLiteral("2026-03-07"));
    store.saveDailyStats(summaryWith(0), totals(0), QStringLiteral("2026-03-08"));
    store.saveDailyStats(summaryWith(300), totals(0), QStringLiteral("2026-03-09"));
    store.saveDailyStats(summaryWith(5000), totals(0), QStringLiteral("2026-03-10"));
    EXPECT_EQ(store.averageActiveSeconds(7), 200);
    EXPECT_EQ(store.averageActiveSeconds(1), 300);
}

TEST_F(UsageStoreTest, UnopenableFileMakesEveryOperationANoOp)
{
    // A plain file where the folder should be: nothing can be created below it.
    QFile blocker(m_dir.path() + QStringLiteral("/Zelt"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    testing::internal::CaptureStdout();
    UsageStore store(path(), m_clock);
    store.saveAppUsage({{QStringLiteral("a"), QStringLiteral("A"), 1, {}}}, QStringLiteral("2026-03-10"));
    store.saveDailyStats(summaryWith(600), totals(1200), QStringLiteral("2026-03-09"));
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());

    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(out, QStringLiteral("[Zelt] failed to open db at ") + path() + QLatin1Char('\n'));
    EXPECT_TRUE(store.loadAppUsage(QStringLiteral("2026-03-10")).isEmpty());
    EXPECT_FALSE(store.loadDailyStats(QStringLiteral("2026-03-09")));
    EXPECT_EQ(store.averageKPM(true, 14), 0);
    EXPECT_EQ(store.averageActiveSeconds(7), 0);
}

TEST_F(UsageStoreTest, FailedStatementsPrintOneLineAndGoOn)
{
    UsageStore store(path(), m_clock);
    auto database = Database::open(path());
    ASSERT_TRUE(database);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(database->exec(QStringLiteral("SELECT * FROM missing_table")));
    database->write(QStringLiteral("INSERT INTO missing_table VALUES (?)"), {1});
    // NOT NULL violated: the step fails.
    database->write(QStringLiteral("INSERT INTO app_usage (day, bundle_id, name) VALUES (?, ?, ?)"),
        {QStringLiteral("d"), QStringLiteral("b"), QVariant()});
    const QStringList lines
        = QString::fromStdString(testing::internal::GetCapturedStdout()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("[Zelt] sql error: no such table: missing_table"));
    EXPECT_EQ(lines[1], QStringLiteral("[Zelt] prepare failed: no such table: missing_table"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("[Zelt] step failed: NOT NULL constraint failed")));
    EXPECT_TRUE(
        database->query<int>(QStringLiteral("SELECT 1 FROM missing_table"), {}, [](const Database::Row&) { return 1; })
            .isEmpty());
}

TEST_F(UsageStoreTest, ValuesBindByType)
{
    auto database = Database::open(m_dir.path() + QStringLiteral("/types.sqlite"));
    ASSERT_TRUE(database);
    const QList<QString> types = database->query<QString>(
        QStringLiteral("SELECT typeof(?) || ',' || typeof(?) || ',' || typeof(?) || ',' || typeof(?) || ',' || "
                       "typeof(?) || ',' || typeof(?)"),
        {QVariant(), 1.5, qint64(1) << 40, 7, QStringLiteral("text"), QVariant(QPointF(1, 2))},
        [](const Database::Row& row) { return row.textAt(0).value_or(QString()); });
    EXPECT_EQ(types, QList<QString> {QStringLiteral("null,real,integer,integer,text,null")});
}

TEST(UsageStoreDayKey, FormatsTheLocalDate)
{
    EXPECT_EQ(UsageStore::dayKey(QDateTime(QDate(2026, 1, 5), QTime(0, 0))), QStringLiteral("2026-01-05"));
    EXPECT_EQ(UsageStore::dayKey(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999))), QStringLiteral("2026-12-31"));
    // A UTC instant is keyed by the local day it falls on.
    const QDateTime local(QDate(2026, 6, 1), QTime(0, 30));
    EXPECT_EQ(UsageStore::dayKey(local.toUTC()), QStringLiteral("2026-06-01"));
}
