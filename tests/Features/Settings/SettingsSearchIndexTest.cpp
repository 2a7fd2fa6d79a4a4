#include "Features/Settings/SettingsSearchIndex.h"
#include "Catalogue/WidgetSection.h"
#include "Render/Icons.h"
#include "SettingsRig.h"
#include "Surface/Settings/SettingsAnchor.h"
#include "support/ProgramSearchIndex.h"
#include "support/WaitUntil.h"

#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QStringList ids(const QList<SettingsSearchEntry>& entries)
{
    QStringList list;
    for (const SettingsSearchEntry& entry : entries)
        list << entry.id;
    return list;
}

const SettingsSearchEntry& entry(const QString& id)
{
    for (const SettingsSearchEntry& e : programSearchIndex().entries()) {
        if (e.id == id)
            return e;
    }
    static const SettingsSearchEntry none;
    ADD_FAILURE() << "no entry " << id.toStdString();
    return none;
}

int scoreOf(const QString& id, const QString& query)
{
    return SettingsSearchIndex::score(entry(id), SettingsSearchIndex::normalise(query));
}

TEST(SettingsSearchIndex, HoldsEveryEntryOnceInItsOrder)
{
    const auto& entries = programSearchIndex().entries();
    EXPECT_EQ(entries.size(), 134u);
    QSet<QString> seen;
    for (const SettingsSearchEntry& e : entries) {
        EXPECT_FALSE(seen.contains(e.id)) << "twice: " << e.id.toStdString();
        seen.insert(e.id);
    }
    // Widgets first (54, by section), then the fixed rows, scenes, the pet's
    // settings and animals, wellbeing, general, integrations, permissions
    // and about.
    EXPECT_EQ(entries.front().id, QStringLiteral("widget.clock"));
    EXPECT_EQ(entries[53].id, QStringLiteral("widget.bluesky"));
    EXPECT_EQ(entries[54].id, QStringLiteral("widgets.notch"));
    EXPECT_EQ(entries[63].id, QStringLiteral("scene.aurora"));
    EXPECT_EQ(entries[77].id, QStringLiteral("pet.enable"));
    EXPECT_EQ(entries[81].id, QStringLiteral("pet.displays"));
    EXPECT_EQ(entries[82].id, QStringLiteral("pet.kind.cat"));
    EXPECT_EQ(entries[88].id, QStringLiteral("wellbeing.focus"));
    EXPECT_EQ(entries[95].id, QStringLiteral("general.login"));
    EXPECT_EQ(entries[103].id, QStringLiteral("integration.Stripe"));
    EXPECT_EQ(entries[126].id, QStringLiteral("perm.accessibility"));
    EXPECT_EQ(entries.back().id, QStringLiteral("about.support"));

    const SettingsSearchEntry& clock = entry(QStringLiteral("widget.clock"));
    EXPECT_EQ(clock.location, QStringLiteral("Widgets · Essentials"));
    EXPECT_EQ(clock.anchor, QStringLiteral("widget.clock"));
    EXPECT_TRUE(clock.keywords.contains(WidgetKinds::summary(WidgetKind::clock)));
    EXPECT_EQ(entry(QStringLiteral("wallpaper.motion")).anchor, QStringLiteral("wallpaper.now"));
    EXPECT_FALSE(entry(QStringLiteral("integration.Lemon Squeezy")).anchor.has_value());
    EXPECT_EQ(entry(QStringLiteral("pet.kind.fox")).anchor, QStringLiteral("pet.animal"));
}

struct RankCase {
    const char* query;
    QStringList firstIds; // the leading results, in order
    int resultCount; // -1: not checked
};

TEST(SettingsSearchIndex, RanksByScoreThenTitleThenPlace)
{
    const std::vector<RankCase> cases = {
        {"  Units  ", {QStringLiteral("general.units")}, -1},
        // Equal title: the widget, built first, wins the tie.
        {"github", {QStringLiteral("widget.github"), QStringLiteral("integration.GitHub")}, -1},
        // The integration's title is the query (100); the widget's word (60).
        {"stripe", {QStringLiteral("integration.Stripe"), QStringLiteral("widget.revenue")}, -1},
        {"wallpaper",
            {QStringLiteral("wallpaper.motion"), QStringLiteral("wallpaper.custom"), QStringLiteral("wallpaper.now")},
            14},
        {"permissions",
            {QStringLiteral("perm.accessibility"), QStringLiteral("perm.calendar"), QStringLiteral("perm.location"),
                QStringLiteral("perm.photoFolders"), QStringLiteral("perm.reminders")},
            5},
        {"cozy", {QStringLiteral("scene.fireflies")}, 1},
        {"zzzz-nothing", {}, 0},
        {"", {}, 0},
        {" \t ", {}, 0},
    };
    for (const RankCase& c : cases) {
        const QList<SettingsSearchEntry> results = programSearchIndex().search(QString::fromUtf8(c.query));
        const QStringList got = ids(results).mid(0, c.firstIds.size());
        EXPECT_EQ(got, c.firstIds) << c.query;
        if (c.resultCount >= 0) {
            EXPECT_EQ(results.size(), c.resultCount) << c.query;
        }
        EXPECT_LE(results.size(), SettingsSearchIndex::maxResults) << c.query;
    }
}

TEST(SettingsSearchIndex, ScoresByTheFirstTestThatHolds)
{
    struct Case {
        const char* id;
        const char* query;
        int score;
    };
    const Case cases[] = {
        {"general.units", "units", 100},
        {"wallpaper.motion", "wallpaper", 80},
        {"general.clock24", "hour", 60},
        {"widget.revenue", "stripe", 60},
        {"general.clock24", "our cl", 40},
        {"scene.fireflies", "cozy", 30},
        {"general.numbers", "lakh", 30},
        {"general.login", "aunch", 20},
        {"perm.location", "permissions", 5},
        {"perm.location", "ions", 5},
        {"general.units", "metres", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scoreOf(QString::fromLatin1(c.id), QString::fromLatin1(c.query)), c.score)
            << c.id << " / " << c.query;
}

TEST(SettingsSearchIndex, CaseAndTwoWordQueries)
{
    EXPECT_EQ(ids(programSearchIndex().search(QStringLiteral("WATER"))),
        ids(programSearchIndex().search(QStringLiteral("water"))));
    // Two words match only the same words with the one space between them.
    EXPECT_EQ(scoreOf(QStringLiteral("wellbeing.focus"), QStringLiteral("deep work")), 30);
    EXPECT_EQ(scoreOf(QStringLiteral("wellbeing.focus"), QStringLiteral("deep  work")), 0);
    EXPECT_EQ(scoreOf(QStringLiteral("wellbeing.focus"), QStringLiteral("work deep")), 0);
    // Canonically equal forms of a letter are the same letter.
    const QString composed = QStringLiteral("caf\u00E9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    EXPECT_EQ(SettingsSearchIndex::normalise(composed), SettingsSearchIndex::normalise(decomposed));
}

// Every anchor an entry names is placed by the pane of its tab, or (for a
// pane or card still to come) declared by the registry for that pane.
TEST(SettingsSearchIndex, EveryAnchorIsPlacedByItsPane)
{
    SettingsRig rig;
    QHash<SettingsTab, QStringList> placed;
    for (const SettingsTab tab : allCasesOf<SettingsTab>()) {
        if (!rig.registry.hasPane(tab))
            continue;
        std::unique_ptr<QWidget> pane(rig.registry.buildPane(tab, rig.context));
        if (auto* display = qobject_cast<DisplayPane*>(pane.get())) {
            EXPECT_TRUE(waitUntil([display] { return display->isComplete(); }, 5000));
        }
        placed.insert(tab, SettingsAnchor::all(pane.get()));
    }
    for (const SettingsSearchEntry& e : programSearchIndex().entries()) {
        if (!e.anchor)
            continue;
        if (rig.registry.hasPane(e.tab)) {
            const bool here = placed.value(e.tab).contains(*e.anchor)
                || SettingsPaneRegistry::featureCardAnchors().contains(*e.anchor);
            EXPECT_TRUE(here) << e.id.toStdString() << " -> " << e.anchor->toStdString();
        } else {
            EXPECT_TRUE(SettingsPaneRegistry::anchorsToCome(e.tab).contains(*e.anchor))
                << e.id.toStdString() << " -> " << e.anchor->toStdString();
        }
    }
}

TEST(SettingsSearchIndex, EverySymbolItDrawsIsBundled)
{
    for (const SettingsSearchEntry& e : programSearchIndex().entries())
        EXPECT_TRUE(Icons::isMapped(e.symbol)) << e.id.toStdString() << ": " << e.symbol.toStdString();
    for (const SettingsTab tab : allCasesOf<SettingsTab>())
        EXPECT_TRUE(Icons::isMapped(SettingsTabs::symbol(tab))) << SettingsTabs::symbol(tab).toStdString();
}

} // namespace

// A row of any settings object that carries search words is listed on its
// tab; rows without search words, and rows of objects the index was not
// given, are not.
TEST(SettingsSearchIndex, ListsTheSearchRowsOfTheObjectsItIsGiven)
{
    const PreferenceSearch search = PreferenceSearch::wellbeing(QStringLiteral("wellbeing.focus"),
        QStringLiteral("Posture check"), QStringLiteral("figure.walk"), {QStringLiteral("slouch")});
    const std::vector<SettingRowInfo> rows {
        {QStringLiteral("zelt.wb.posture"), QString(), search},
        {QStringLiteral("zelt.wb.unlisted"), QString(), std::nullopt},
    };
    const SettingsSearchIndex index(rows);
    const auto& entries = index.entries();
    const auto posture = std::find_if(entries.begin(), entries.end(),
        [](const SettingsSearchEntry& e) { return e.title == QStringLiteral("Posture check"); });
    ASSERT_NE(posture, entries.end());
    EXPECT_EQ(posture->tab, SettingsTab::wellbeing);
    EXPECT_EQ(posture->location, QStringLiteral("Wellbeing"));
    EXPECT_TRUE(posture->keywords.contains(QStringLiteral("slouch")));
    EXPECT_TRUE(posture->keywords.contains(QStringLiteral("reminder")));
    EXPECT_EQ(ids(index.search(QStringLiteral("slouch"))), QStringList {QStringLiteral("wellbeing.focus")});
    // Only the given rows: none of the store's or wellbeing's own.
    EXPECT_FALSE(ids(index.search(QStringLiteral("Break reminders"))).contains(QStringLiteral("wellbeing.breaks")));
    EXPECT_FALSE(ids(index.search(QStringLiteral("Live wallpaper"))).contains(QStringLiteral("wallpaper.now")));
}
