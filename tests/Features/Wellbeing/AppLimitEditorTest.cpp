/*
 * Checks which apps the limit editor offers and how its edits reach the stored limits. Candidates
 * are drawn from three sources: today's ranking in the state, a usual day loaded from a small
 * database, and the existing limits, which rule apps out. The edits are then read back from the
 * settings, not from the editor.
 */
#include "Features/Wellbeing/AppLimitEditor.h"
#include "Features/Wellbeing/ScreenTimeHistory.h"
#include "State/Database.h"
#include "WellbeingRig.h"
#include "support/WaitUntil.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// A history whose usual day holds the given apps, all with the same time
// but the first.
struct HistoryFile {
    // Writes one past day to a fresh database and lets the history load it as seen from the
    // following morning. The rows must be in place before the refresh, and the constructor waits
    // for loading to end, so tests can read the history at once.
    explicit HistoryFile(const QList<std::pair<QString, QString>>& apps)
        : path(dir.filePath(QStringLiteral("zelt.sqlite")))
    {
        std::unique_ptr<Database> database = Database::open(path);
        database->exec(QStringLiteral("CREATE TABLE daily_stats (day TEXT PRIMARY KEY, active_seconds REAL)"));
        database->exec(QStringLiteral("CREATE TABLE app_usage (day TEXT, bundle_id TEXT, name TEXT, seconds REAL)"));
        database->write(QStringLiteral("INSERT INTO daily_stats VALUES ('2026-03-03', 7200)"), {});
        // The first app gets 900 seconds and the rest 60, so the first one clearly leads the usual
        // day.
        double seconds = 900;
        for (const auto& [id, name] : apps) {
            database->write(
                QStringLiteral("INSERT INTO app_usage VALUES ('2026-03-03', ?, ?, ?)"), {id, name, seconds});
            seconds = 60;
        }
        history = std::make_unique<ScreenTimeHistory>(path, *QThreadPool::globalInstance());
        history->refreshIfNeeded(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
        waitUntil([this] { return !history->isLoading(); });
    }

    // The directory comes first because path is built from it. Members are destroyed in reverse,
    // so the history goes before the directory and its file are removed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<ScreenTimeHistory> history;
};

QStringList names(const QList<AppLimitEditor::Candidate>& candidates)
{
    QStringList list;
    for (const AppLimitEditor::Candidate& candidate : candidates)
        list.append(candidate.name);
    return list;
}

} // namespace

TEST(AppLimitEditor, CandidatesTodayFirstThenTheUsualDayNoneTwiceNoneLimited)
{
    WellbeingRig rig;
    HistoryFile file({{"web", "Web"}, {"mail", "Mail"}, {"nameless", ""}, {"chat", "Chat"}});
    HistoryFile empty({});
    EXPECT_TRUE(AppLimitEditor::candidates(*rig.settings, rig.state, *empty.history).isEmpty());

    rig.state.setRankedApps({{"chat", "Chat", 600, std::nullopt}, {"term", "", 300, std::nullopt}});
    rig.settings->setAppLimits({{"mail", "Mail", 30}});
    // Chat comes first as today's app and is not repeated from the history, then Web. Mail already
    // has a limit, and the entries with an empty name, one from each source, are left out.
    EXPECT_EQ(
        names(AppLimitEditor::candidates(*rig.settings, rig.state, *file.history)), (QStringList {"Chat", "Web"}));

    QList<AppUsage> many;
    // The times fall from 100 to 76 seconds, already in ranking order. The cap of 20 keeps App 0
    // to App 19 and leaves no place for the usual day.
    for (int i = 0; i < 25; ++i)
        many.append(AppUsage {QStringLiteral("app%1").arg(i), QStringLiteral("App %1").arg(i), 100.0 - i, {}});
    rig.state.setRankedApps(many);
    const QList<AppLimitEditor::Candidate> capped = AppLimitEditor::candidates(*rig.settings, rig.state, *file.history);
    ASSERT_EQ(capped.size(), 20);
    EXPECT_EQ(capped.last().name, QStringLiteral("App 19"));
}

TEST(AppLimitEditor, AddingChangingAndRemovingKeepTheOrder)
{
    WellbeingRig rig;
    HistoryFile file({});
    rig.state.setRankedApps({{"web", "Web", 59, std::nullopt}, {"chat", "Chat", 30, std::nullopt}});
    AppLimitEditor editor(*rig.settings, rig.state, *file.history);
    editor.fillMenu();
    ASSERT_EQ(editor.addMenu()->actions().size(), 2);
    // Entry 1 is Chat, the second in the ranking. Adding it before Web shows that limits keep the
    // order of adding, not of use; each starts at 120 minutes.
    editor.addMenu()->actions()[1]->trigger();
    editor.add({"web", "Web"});
    EXPECT_EQ(rig.settings->appLimits(), (QList<AppLimit> {{"chat", "Chat", 120}, {"web", "Web", 120}}));
    // With both apps limited nothing is left to offer, and the menu opens with a hint instead.
    editor.fillMenu();
    EXPECT_EQ(editor.addMenu()->actions().first()->text(),
        QStringLiteral("Apps show up here once Kivo has seen you use them"));
    editor.setMinutes("web", 45);
    // An id without a limit is ignored and must not create one.
    editor.setMinutes("gone", 30);
    editor.remove("chat");
    EXPECT_EQ(rig.settings->appLimits(), (QList<AppLimit> {{"web", "Web", 45}}));
}
