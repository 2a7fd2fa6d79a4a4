/*
 * Tests the SQLite file behind the usage figures from both sides: through UsageStore, which saves
 * and loads a day's apps and totals, and through separate connections that inspect, change, lock
 * or damage the file. Most tests share a temporary folder and a virtual clock set to noon on 10
 * March 2026, which makes that day "today" for the averages. The later tests cover trouble with
 * the file: a path that cannot be opened, failing statements, a lock held elsewhere, and damaged
 * files that are moved aside. What the store prints is captured from standard output, so a test
 * starts capturing before the call that may print.
 */
#include "State/UsageStore.h"
#include "State/Database.h"
#include "support/FolderPermissions.h"
#include "support/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QPointF>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Reads the file through its own connection, as the screen-time history does.
class RawFile
{
public:
    explicit RawFile(const QString& path)
    {
        // Read-only, so looking at the file can neither create it nor change it.
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~RawFile() { sqlite3_close(m_db); }

    // The first column of every row, as text ("NULL" for NULL).
    QStringList column(const QString& sql) const
    {
        // Rows are stepped through until SQLite reports something other than a row, and the first
        // column of each is collected. A statement that does not compile yields one entry with the
        // error text, so the failing expectation shows the reason.
        QStringList values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            return {QStringLiteral("prepare failed: ") + QString::fromUtf8(sqlite3_errmsg(m_db))};
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            // The text belongs to the statement and lasts only until the next step, so it is
            // copied. A null pointer here is how SQLite hands out a NULL column.
            values.append(text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QStringLiteral("NULL"));
        }
        // The statement has to be finalized before the connection closes, or sqlite3_close
        // refuses.
        sqlite3_finalize(statement);
        return values;
    }

private:
    sqlite3* m_db = nullptr;
};

class UsageStoreTest : public ::testing::Test
{
protected:
    // The folder Zelt is not created here; making it is left to the store, and one test puts a
    // plain file in its place.
    QString path() const { return m_dir.path() + QStringLiteral("/Zelt/zelt.sqlite"); }

    QTemporaryDir m_dir;
    // Advancing by twelve hours reaches midnight, which is how a test gets to the next day.
    VirtualClock m_clock {QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
};

// The active time is the part the tests vary. The time the machine was on is derived from it, ten
// seconds more, so a loaded row shows which save it came from: 900 active gives 910.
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
    // The two rates get values other than zero on purpose: a load that returns 0 for them proves
    // they were not stored.
    rhythm.keystrokesPerMinute = 99; // never stored
    rhythm.dailyAverageKPM = 77; // never stored
    return rhythm;
}

} // namespace

TEST_F(UsageStoreTest, FirstOpenCreatesFolderFileTablesAndWal)
{
    {
        // The inner scope closes the store before the file is examined, so what is found was
        // really written to disk.
        UsageStore store(path(), m_clock);
        ASSERT_TRUE(store.isOpen());
    }
    ASSERT_TRUE(QFile::exists(path()));
    RawFile file(path());
    EXPECT_EQ(file.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")),
        QStringList({QStringLiteral("app_usage"), QStringLiteral("daily_stats")}));
    // WAL is recorded in the database file itself, so another connection sees it too, unlike most
    // settings of a connection.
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
    // The icon path is not stored, so it comes back absent.
    EXPECT_EQ(apps.first(), (AppUsage {QStringLiteral("xterm"), QStringLiteral("XTerm"), 12.5, std::nullopt}));
}

// A second save of the same day and app replaces name and seconds instead of adding to them: 10
// followed by 30 loads as 30. The same app on another day has a row of its own.
TEST_F(UsageStoreTest, AppUsageUpsertKeepsOneRowPerDayAndAppAndStoresNamesVerbatim)
{
    UsageStore store(path(), m_clock);
    // Quotes, a semicolon and a comment marker would break a statement put together from text; the
    // name must come back exactly as given.
    const QString tricky = QStringLiteral("Bob's \"App\"; DROP TABLE app_usage; --");
    store.saveAppUsage({{QStringLiteral("a"), QStringLiteral("Old"), 10, {}}, {QStringLiteral("b"), tricky, 5, {}}},
        QStringLiteral("2026-03-10"));
    store.saveAppUsage({{QStringLiteral("a"), QStringLiteral("New"), 30, {}}}, QStringLiteral("2026-03-10"));
    store.saveAppUsage({{QStringLiteral("a"), QStringLiteral("Other day"), 1, {}}}, QStringLiteral("2026-03-09"));
    // An empty list is allowed and leaves no row for its day.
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

// The second save replaces the day's figures but not the first active time, so 8:15 survives a
// later 11:00. The 250 milliseconds show that times are not cut to whole seconds.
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
    // Both saves went to one row; a second row for the day would count the figures twice.
    EXPECT_EQ(RawFile(path()).column(QStringLiteral("SELECT count(*) FROM daily_stats")), QStringList {"1"});
}

// The first save has no first active time. Keeping the stored value must not mean keeping an
// absent one, so the later save fills it in.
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
    // Uses a connection of its own to write raw rows, after the store has created the tables. The
    // first row holds an empty name and a zero time, the second leaves the time columns out.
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
    // A day without a row gives no result at all, which differs from a row whose fields are
    // absent.
    EXPECT_FALSE(store.loadDailyStats(QStringLiteral("2026-03-03")));
}

// A day's rate is its keystrokes divided by its active minutes, and the result is the mean of
// those rates: 600 and 1200 keys in ten minutes each give 60 and 120, so 90. Days with at most 300
// active seconds or without keystrokes are skipped. With a limit of two days the oldest, at 600 a
// minute, drops out and the mean is again 90.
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
        // A folder for each case keeps the rows of one case out of the average of the next.
        QTemporaryDir dir;
        UsageStore store(dir.path() + QStringLiteral("/zelt.sqlite"), m_clock);
        for (const Row& row : c.rows)
            store.saveDailyStats(summaryWith(row.active), totals(row.keys), QString::fromLatin1(row.day));
        EXPECT_DOUBLE_EQ(store.averageKPM(c.excludingToday, c.days), c.expected);
    }
}

// Averages without today are kept, since past days seldom change. A saved row of today leaves the
// kept value alone, as it is not part of it, and a new day ends its use.
TEST_F(UsageStoreTest, TheTypingAverageIsKeptForTheDayUntilARowItCountsIsSaved)
{
    // Another connection changes a stored row behind the store's back: the
    // kept average shows whether the store asked the file again.
    const auto setKeysBehindTheStore = [this](const char* day, int keys) {
        // A plain SQLite connection goes around the store, so the store cannot notice the change
        // by itself.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
        const QByteArray sql = QStringLiteral("UPDATE daily_stats SET keystrokes = %1 WHERE day = '%2'")
                                   .arg(keys)
                                   .arg(QLatin1String(day))
                                   .toUtf8();
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    UsageStore store(path(), m_clock);
    store.saveDailyStats(summaryWith(600), totals(1200), QStringLiteral("2026-03-09"));
    EXPECT_DOUBLE_EQ(store.averageKPM(true, 14), 120);
    // The file now says 60 a minute, so a result of 120 can only be the kept one.
    setKeysBehindTheStore("2026-03-09", 600);
    EXPECT_DOUBLE_EQ(store.averageKPM(true, 14), 120) << "kept for the day";
    store.saveDailyStats(summaryWith(600), totals(3000), QStringLiteral("2026-03-10"));
    EXPECT_DOUBLE_EQ(store.averageKPM(true, 14), 120) << "today's own row is not in it";
    // Here the changed file does show: 600 keys on the 9th give 60 and today's 3000 give 300,
    // together 180.
    EXPECT_DOUBLE_EQ(store.averageKPM(false, 14), (60 + 300) / 2.0) << "asked with today: computed afresh";
    store.saveDailyStats(summaryWith(600), totals(1800), QStringLiteral("2026-03-08"));
    EXPECT_DOUBLE_EQ(store.averageKPM(true, 14), (180 + 60) / 2.0) << "an earlier day saved";
    setKeysBehindTheStore("2026-03-09", 2400);
    // Noon plus twelve hours is midnight, so the 10th becomes a past day and its rate of 300 joins
    // the mean, which is now 240.
    m_clock.advance(std::chrono::hours(12));
    EXPECT_DOUBLE_EQ(store.averageKPM(true, 14), (180 + 240 + 300) / 3.0) << "a new day: yesterday counts";
}

TEST_F(UsageStoreTest, ActiveTimeAverageLeavesOutTodayAndEmptyDays)
{
    UsageStore store(path(), m_clock);
    EXPECT_EQ(store.averageActiveSeconds(7), 0);
    store.saveDailyStats(summaryWith(100), totals(0), QStringLiteral("2026-03-07"));
    store.saveDailyStats(summaryWith(0), totals(0), QStringLiteral("2026-03-08"));
    store.saveDailyStats(summaryWith(300), totals(0), QStringLiteral("2026-03-09"));
    store.saveDailyStats(summaryWith(5000), totals(0), QStringLiteral("2026-03-10"));
    // 100 and 300 are averaged; the day with no activity and today's 5000 are left out. Counting
    // the empty day as well would give about 133.
    EXPECT_EQ(store.averageActiveSeconds(7), 200);
    EXPECT_EQ(store.averageActiveSeconds(1), 300);
}

TEST_F(UsageStoreTest, UnopenableFileMakesEveryOperationANoOp)
{
    // A plain file where the folder should be: nothing can be created below it.
    QFile blocker(m_dir.path() + QStringLiteral("/Zelt"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // Capturing starts before the store is built, because the constructor already tries to open
    // the file and prints the failure.
    testing::internal::CaptureStdout();
    UsageStore store(path(), m_clock);
    store.saveAppUsage({{QStringLiteral("a"), QStringLiteral("A"), 1, {}}}, QStringLiteral("2026-03-10"));
    store.saveDailyStats(summaryWith(600), totals(1200), QStringLiteral("2026-03-09"));
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());

    EXPECT_FALSE(store.isOpen());
    // The whole output is compared, so this also shows that the two saves added no lines of their
    // own.
    EXPECT_EQ(out, QStringLiteral("[Zelt] failed to open db at ") + path() + QLatin1Char('\n'));
    EXPECT_TRUE(store.loadAppUsage(QStringLiteral("2026-03-10")).isEmpty());
    EXPECT_FALSE(store.loadDailyStats(QStringLiteral("2026-03-09")));
    EXPECT_EQ(store.averageKPM(true, 14), 0);
    EXPECT_EQ(store.averageActiveSeconds(7), 0);
}

// A failed statement is reported and the connection stays usable for the next one. Each of the
// three calls fails in its own way: running a plain statement, preparing one with values, and
// stepping one that prepared well but breaks a constraint.
TEST_F(UsageStoreTest, FailedStatementsPrintOneLineAndGoOn)
{
    // Kept open beside the second connection; opening it creates the table app_usage that the last
    // insert needs.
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
    // Only the start is compared, since SQLite goes on to name the column.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("[Zelt] step failed: NOT NULL constraint failed")));
    // Done after capturing has ended, so its output is not among the three lines counted above.
    EXPECT_TRUE(
        database->query<int>(QStringLiteral("SELECT 1 FROM missing_table"), {}, [](const Database::Row&) { return 1; })
            .isEmpty());
}

// SQLite's typeof tells how each bound value arrived, and the six answers are joined into one
// text. The value 1 shifted by 40 does not fit in 32 bits, and a point has no SQL counterpart, so
// it is bound as NULL.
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

namespace {

// Another process that keeps the file to itself until it closes.
class ExclusiveHolder
{
public:
    // A second connection in this process plays the other one. In exclusive locking mode SQLite
    // keeps its locks after COMMIT until the connection closes; the update changes no value and is
    // there to make the connection write, and so take the locks.
    explicit ExclusiveHolder(const QString& path)
    {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        sqlite3_exec(m_db,
            "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE daily_stats SET keystrokes = keystrokes; COMMIT;",
            nullptr, nullptr, nullptr);
    }
    ~ExclusiveHolder() { release(); }
    void release()
    {
        sqlite3_close(m_db);
        // Cleared so that the destructor may call release again after a test did: closing a null
        // connection does nothing.
        m_db = nullptr;
    }

private:
    sqlite3* m_db = nullptr;
};

// A file that cannot be opened reads as empty.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Guards against losing a day's totals. After a restart the counters begin at zero, so saving them
// without having read the stored row would replace 4000 keystrokes with 12. The store therefore
// refuses to save a day whose read failed, until a read succeeds.
TEST_F(UsageStoreTest, ARowThatCouldNotBeReadIsNeverSavedOver)
{
    const QString today = QStringLiteral("2026-03-10");
    {
        UsageStore store(path(), m_clock);
        store.saveDailyStats(summaryWith(5000), totals(4000), today);
        store.saveAppUsage({{QStringLiteral("editor"), QStringLiteral("Editor"), 3600, {}}}, today);
    }
    // The lock is taken before the new store opens the file, so its first contact with the file is
    // already blocked.
    ExclusiveHolder other(path());
    testing::internal::CaptureStdout();
    UsageStore store(path(), m_clock);
    // Both flags start as true, so the checks below can only pass if the loads set them to false.
    bool statsRead = true;
    bool appsRead = true;
    EXPECT_FALSE(store.loadDailyStats(today, &statsRead));
    EXPECT_FALSE(statsRead) << "a failed read is not \"no row yet\"";
    // An empty list alone would look like a day without apps; the flag is what tells the two
    // apart.
    EXPECT_TRUE(store.loadAppUsage(today, &appsRead).isEmpty());
    EXPECT_FALSE(appsRead);

    // The file is free again. The totals counted since start (from zero)
    // must not replace the day's stored ones.
    other.release();
    store.saveDailyStats(summaryWith(60), totals(12), today);
    store.saveAppUsage({{QStringLiteral("editor"), QStringLiteral("Editor"), 30, {}}}, today);
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(out.contains(QLatin1String("not saving the totals of 2026-03-10"))) << qPrintable(out);
    EXPECT_EQ(RawFile(path()).column(QStringLiteral("SELECT keystrokes FROM daily_stats")), QStringList {"4000"});
    // The column holds a floating-point number, which SQLite writes as text with a decimal part.
    EXPECT_EQ(RawFile(path()).column(QStringLiteral("SELECT seconds FROM app_usage")), QStringList {"3600.0"});

    // Once the row has been read, saving goes on.
    ASSERT_TRUE(store.loadDailyStats(today, &statsRead));
    EXPECT_TRUE(statsRead);
    // The new totals now build on the loaded ones, 4000 and 12 more, so replacing the row loses
    // nothing.
    store.saveDailyStats(summaryWith(5060), totals(4012), today);
    EXPECT_EQ(RawFile(path()).column(QStringLiteral("SELECT keystrokes FROM daily_stats")), QStringList {"4012"});
}

// A lock that ends within the busy timeout must not count as a failed read: the load waits and
// then returns the stored row.
TEST_F(UsageStoreTest, AShortHoldOfTheFileIsWaitedFor)
{
    const QString today = QStringLiteral("2026-03-10");
    {
        UsageStore store(path(), m_clock);
        store.saveDailyStats(summaryWith(5000), totals(4000), today);
    }
    UsageStore store(path(), m_clock);
    auto other = std::make_unique<ExclusiveHolder>(path());
    std::thread releaser([&other] {
        // This is real time, not the virtual clock, as SQLite does the waiting. A quarter of the
        // timeout leaves a wide margin on a slow machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(Database::busyTimeoutMs / 4));
        other->release();
    });
    bool read = false;
    const std::optional<DailyStats> stats = store.loadDailyStats(today, &read);
    // Joined before the assertion that may leave the test: destroying a thread that has not been
    // joined ends the program.
    releaser.join();
    EXPECT_TRUE(read);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->rhythm.totalKeystrokes, 4000);
}

// Three kinds of unusable file go through the same steps: the store moves the file aside under a
// new name, starts an empty one at the old path and puts the save into it. The old content must
// survive the move, whatever state it was in.
TEST_F(UsageStoreTest, ADamagedFileIsMovedAsideAndAFreshOneStarted)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        bool untouched; // opening it does not even switch its journal to WAL
    };
    const Case cases[] = {
        {"not a database",
            [](const QString& file) {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(QByteArray("these are not the pages of a database\n").repeated(200));
            },
            true},
        {"other columns",
            [](const QString& file) {
                // A sound database whose daily_stats table lacks the columns the store needs, so
                // the fault lies in the tables and not in the pages.
                sqlite3* db = nullptr;
                sqlite3_open(file.toUtf8().constData(), &db);
                sqlite3_exec(
                    db, "CREATE TABLE daily_stats (day TEXT PRIMARY KEY, steps INTEGER);", nullptr, nullptr, nullptr);
                sqlite3_close(db);
            },
            false},
        {"damaged pages",
            [this](const QString& file) {
                {
                    UsageStore store(file, m_clock);
                    // 28 days with 40 apps each make 1120 rows, enough for the file to outgrow the
                    // part that is overwritten below. The store is closed at the end of its scope,
                    // before the file is changed behind it.
                    for (int day = 1; day <= 28; ++day) {
                        const QString key = QStringLiteral("2026-02-%1").arg(day, 2, 10, QLatin1Char('0'));
                        for (int app = 0; app < 40; ++app)
                            store.saveAppUsage(
                                {{QStringLiteral("app.%1").arg(app), QStringLiteral("App"), 1, {}}}, key);
                    }
                }
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                // Makes sure that the overwritten block lies well inside the file; writing past
                // the end would only make it longer.
                ASSERT_GT(f.size(), 8 * 4096);
                // Skips the first three blocks of 4096 bytes, so the file header stays intact and
                // the file still looks like a database.
                f.seek(3 * 4096);
                f.write(QByteArray(4096, '\x5a'));
            },
            true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("zelt.sqlite"));
        c.make(file);
        const QByteArray before = bytesOf(file);

        testing::internal::CaptureStdout();
        UsageStore store(file, m_clock);
        // Captured together with the opening, so the move may happen at either point.
        store.saveDailyStats(summaryWith(600), totals(1200), QStringLiteral("2026-03-10"));
        const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());

        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("zelt.sqlite.corrupt-*")}, QDir::Files);
        // Exactly one copy: the fresh file must not be taken for damaged and moved aside as well.
        ASSERT_EQ(aside.size(), 1) << c.name << "\n" << qPrintable(out);
        // An unchanged file can be compared byte by byte. Where opening already rewrote part of
        // it, the old table's columns show that it is the same database.
        if (c.untouched)
            EXPECT_EQ(bytesOf(dir.filePath(aside.first())), before) << c.name << ": kept as it was";
        else
            EXPECT_EQ(RawFile(dir.filePath(aside.first()))
                          .column(QStringLiteral("SELECT name FROM pragma_table_info('daily_stats')")),
                QStringList({"day", "steps"}))
                << c.name << ": kept with its tables";
        EXPECT_TRUE(out.contains(QStringLiteral("[Zelt] usage database ") + file)) << c.name << qPrintable(out);
        EXPECT_TRUE(out.contains(QLatin1String("kept as"))) << c.name;
        bool read = false;
        const std::optional<DailyStats> stats = store.loadDailyStats(QStringLiteral("2026-03-10"), &read);
        EXPECT_TRUE(read) << c.name;
        ASSERT_TRUE(stats) << c.name << ": the fresh file takes the save";
        EXPECT_EQ(stats->rhythm.totalKeystrokes, 1200) << c.name;
    }
}

// The sampler saves every minute, so a fault that lasts would fill the log. The report appears
// when the store opens, and then at most once in each hour of the virtual clock.
TEST_F(UsageStoreTest, ADamagedFileThatCannotBeMovedIsReportedOnceAnHour)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zelt.sqlite"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("these are not the pages of a database\n").repeated(200));
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0500);
    const auto lines = [](const QString& out) { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(); };
    // Moving a file needs write permission on its folder, which mode 0500 takes away. A privileged
    // user is not bound by that, so the expectations depend on who runs the test.
    EXPECT_PASSES_WHERE_FOLDER_PERMISSIONS_HOLD([&] {
        testing::internal::CaptureStdout();
        UsageStore store(file, m_clock);
        const QString opening = QString::fromStdString(testing::internal::GetCapturedStdout());
        EXPECT_TRUE(opening.contains(QLatin1String("cannot be moved aside"))) << qPrintable(opening);
        // A minute's worth of the sampler's saves and loads, for most of an hour.
        testing::internal::CaptureStdout();
        // Calls at minutes 0 to 58 after the opening report; the clock ends at 59, just short of
        // the hour, so nothing may be printed.
        for (int minute = 0; minute < 59; ++minute) {
            store.saveDailyStats(summaryWith(600), totals(1200), QStringLiteral("2026-03-10"));
            store.saveAppUsage({{QStringLiteral("app"), QStringLiteral("App"), 1, {}}}, QStringLiteral("2026-03-10"));
            store.loadDailyStats(QStringLiteral("2026-03-10"));
            m_clock.advance(std::chrono::minutes(1));
        }
        const QString firstHour = QString::fromStdString(testing::internal::GetCapturedStdout());
        EXPECT_EQ(lines(firstHour), 0) << qPrintable(firstHour);

        testing::internal::CaptureStdout();
        // Runs from minute 59 to minute 118. The hour is reached at 60, which brings one report,
        // and the next would not be due before 120.
        for (int minute = 0; minute < 60; ++minute) {
            store.saveDailyStats(summaryWith(600), totals(1200), QStringLiteral("2026-03-10"));
            m_clock.advance(std::chrono::minutes(1));
        }
        const QString secondHour = QString::fromStdString(testing::internal::GetCapturedStdout());
        EXPECT_EQ(lines(secondHour), 1) << qPrintable(secondHour);
        EXPECT_TRUE(secondHour.contains(QLatin1String("cannot be moved aside"))) << qPrintable(secondHour);

        // Once the folder can be written again, the next try moves it aside.
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        // Goes past the next hour, so the store is due to try the move again.
        m_clock.advance(std::chrono::hours(1));
        testing::internal::CaptureStdout();
        store.saveDailyStats(summaryWith(600), totals(1200), QStringLiteral("2026-03-10"));
        const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
        EXPECT_TRUE(out.contains(QLatin1String("kept as"))) << qPrintable(out);
        bool read = false;
        // The fresh file has taken the save that triggered the move.
        EXPECT_TRUE(store.loadDailyStats(QStringLiteral("2026-03-10"), &read));
        EXPECT_TRUE(read);
    });
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
}

TEST_F(UsageStoreTest, TheFilesAreTheOwnersOnly)
{
    // With this mask new files would normally be readable by everyone, so a mode of 0600 has to
    // come from the store itself.
    const mode_t previous = ::umask(022);
    {
        UsageStore store(path(), m_clock);
        store.saveDailyStats(summaryWith(600), totals(1200), QStringLiteral("2026-03-10"));
        // Checked while the store is open and after a save, because SQLite removes the two side
        // files when the last connection closes.
        for (const QString& file : {path(), path() + QStringLiteral("-wal"), path() + QStringLiteral("-shm")}) {
            ASSERT_TRUE(QFileInfo::exists(file)) << qPrintable(file);
            struct stat info {
            };
            ASSERT_EQ(::stat(file.toUtf8().constData(), &info), 0);
            // The mask leaves the permission bits and drops the file type, which st_mode also
            // holds.
            EXPECT_EQ(info.st_mode & 0777, 0600u) << qPrintable(file);
        }
    }
    ::umask(previous);
}

TEST(UsageStoreDayKey, FormatsTheLocalDate)
{
    EXPECT_EQ(UsageStore::dayKey(QDateTime(QDate(2026, 1, 5), QTime(0, 0))), QStringLiteral("2026-01-05"));
    // The last millisecond of a day still belongs to it, so the time is not rounded up.
    EXPECT_EQ(UsageStore::dayKey(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999))), QStringLiteral("2026-12-31"));
    // A UTC instant is keyed by the local day it falls on.
    const QDateTime local(QDate(2026, 6, 1), QTime(0, 30));
    // Where local time is an hour ahead of UTC, 0:30 on 1 June is 23:30 on 31 May in UTC; the key
    // must still name 1 June.
    EXPECT_EQ(UsageStore::dayKey(local.toUTC()), QStringLiteral("2026-06-01"));
}
