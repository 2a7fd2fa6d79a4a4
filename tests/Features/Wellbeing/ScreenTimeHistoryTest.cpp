/*
 * Checks the averages and app list that the screen time history computes from a real SQLite file
 * in a temporary directory. The helper struct separates choosing the path from creating the
 * database, so a test can start with no file at all. Rows go in through that helper, then either a
 * direct load returns the figures at once or a history object reads them on a thread pool. In the
 * second case the test has to wait for loading to end before it looks at the results.
 */
#include "Features/Wellbeing/ScreenTimeHistory.h"
#include "State/Database.h"
#include "support/WaitUntil.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// A usage database with the two tables the history reads.
struct UsageFile {
    UsageFile()
        : path(dir.filePath(QStringLiteral("zelt.sqlite")))
    {
    }

    void create()
    {
        database = Database::open(path);
        database->exec(QStringLiteral("CREATE TABLE daily_stats (day TEXT PRIMARY KEY, active_seconds REAL)"));
        database->exec(QStringLiteral("CREATE TABLE app_usage (day TEXT, bundle_id TEXT, name TEXT, seconds REAL)"));
    }

    void day(const QString& key, double active)
    {
        database->write(QStringLiteral("INSERT INTO daily_stats VALUES (?, ?)"), {key, active});
    }

    void app(const QString& key, const QString& id, const QString& name, double seconds)
    {
        database->write(QStringLiteral("INSERT INTO app_usage VALUES (?, ?, ?, ?)"), {key, id, name, seconds});
    }

    // The order of these members matters: path is built from dir, and destruction runs in reverse,
    // so the database goes before its directory is removed. The database pointer stays null until
    // create(), which therefore has to run before day() or app().
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> database;
};

QString dayKey(int day)
{
    return QDate(2026, 2, 1).addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

TEST(ScreenTimeHistory, AveragesTheLast14QualifyingDaysBeforeToday)
{
    UsageFile file;
    file.create();
    // Days 0 to 19 are 1 to 20 February. The last 14 of them, days 6 to 19, hold 3600 s each, so
    // the average is exactly 3600, and one wrongly included day of 100000 s would show.
    for (int d = 0; d < 20; ++d)
        file.day(dayKey(d), d < 6 ? 100000 : 3600); // the six oldest fall outside the 14
    file.day(QStringLiteral("2026-02-25"), 600); // not more than 10 minutes
    file.day(QStringLiteral("2026-03-04"), 99999); // today
    // The app has time on one day but is averaged over all 14 qualifying days: 7200 / 14 is about
    // 514 s.
    file.app(dayKey(19), QStringLiteral("web"), QStringLiteral("Web"), 7200);
    // A row with no seconds adds nothing to the average, yet the name expected below is the one it
    // carries.
    file.app(dayKey(18), QStringLiteral("web"), QStringLiteral("Web Browser"), 0);
    const ScreenTimeHistory::Figures figures
        = ScreenTimeHistory::load(file.database.get(), QStringLiteral("2026-03-04"));
    EXPECT_DOUBLE_EQ(figures.usualActiveSeconds, 3600);
    ASSERT_TRUE(figures.apps.contains(QStringLiteral("web")));
    EXPECT_NEAR(figures.apps.value(QStringLiteral("web")).usualSeconds, 7200.0 / 14, 1e-9);
    EXPECT_EQ(figures.apps.value(QStringLiteral("web")).name, QStringLiteral("Web Browser"));
}

TEST(ScreenTimeHistory, LoadsOffTheMainThreadAndFindsADatabaseThatAppearsLater)
{
    UsageFile file;
    ScreenTimeHistory history(file.path, *QThreadPool::globalInstance());
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 0));
    history.refreshIfNeeded(now);
    ASSERT_TRUE(waitUntil([&history] { return !history.isLoading(); }));
    EXPECT_EQ(history.usualActiveSeconds(), 0);
    EXPECT_FALSE(QFileInfo::exists(file.path)) << "reading creates no database";

    file.create();
    file.day(QStringLiteral("2026-03-03"), 1200);
    // After 600 s the new file is still ignored. At 1800 s, exactly 30 minutes after the first
    // read, the reload starts, so that limit is inclusive.
    history.refreshIfNeeded(now.addSecs(600));
    EXPECT_FALSE(history.isLoading()) << "within 30 minutes nothing reloads";
    history.refreshIfNeeded(now.addSecs(1800));
    ASSERT_TRUE(waitUntil([&history] { return !history.isLoading(); }));
    EXPECT_EQ(history.usualActiveSeconds(), 1200);
}

TEST(ScreenTimeHistory, RecentAppsBreakTiesByAppId)
{
    UsageFile file;
    file.create();
    file.day(QStringLiteral("2026-03-03"), 1200);
    // The four tied apps are inserted out of order, so insertion order can't pass for sorting by
    // id.
    for (const char* id : {"m.app", "b.app", "z.app", "a.app"})
        file.app(QStringLiteral("2026-03-03"), QString::fromUtf8(id), QStringLiteral("App"), 300);
    file.app(QStringLiteral("2026-03-03"), QStringLiteral("top.app"), QStringLiteral("Top"), 900);
    ScreenTimeHistory history(file.path, *QThreadPool::globalInstance());
    history.refreshIfNeeded(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    ASSERT_TRUE(waitUntil([&history] { return !history.isLoading(); }));
    QStringList ids;
    for (const ScreenTimeHistory::App& app : history.recentApps())
        ids.append(app.bundleID);
    EXPECT_EQ(ids, (QStringList {"top.app", "a.app", "b.app", "m.app", "z.app"}));
}
