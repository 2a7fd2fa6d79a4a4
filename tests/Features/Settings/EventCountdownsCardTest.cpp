/*
 * Drives the countdown card the way a user does, by typing a title, choosing a date and recurrence
 * and clicking add or delete, then checks the stored events and the rows. SettingsRig supplies the
 * preferences and the clock that the card is built on. The form writes to the preferences and the
 * rows are drawn from them, so tests may also set events there directly. Rows catch up only after
 * settle(), which rowTitles() calls first.
 */
#include "Features/Settings/EventCountdownsCard.h"
#include "Core/NotificationNames.h"
#include "SettingsRig.h"
#include "Surface/Settings/SettingsButton.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SymbolView.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// The card is built from the rig's prefs and clock, so rig has to stay declared first; it is then
// also destroyed last.
struct CardFixture {
    SettingsRig rig;
    std::unique_ptr<EventCountdownsCard> card {std::make_unique<EventCountdownsCard>(rig.prefs, rig.clock)};

    void type(const QString& title) { card->titleField()->setText(title); }
    // Settling first lets pending row updates finish. Row pointers taken before a change should be
    // fetched again afterwards.
    QStringList rowTitles()
    {
        SettingsRig::settle();
        QStringList titles;
        for (QWidget* row : card->rows())
            titles << row->findChild<SettingsText*>(QStringLiteral("countdownTitle"))->text();
        return titles;
    }
};

TEST(EventCountdownsCard, StartsEmptyOneTimeAWeekFromNow)
{
    CardFixture f;
    EXPECT_TRUE(f.card->titleField()->text().isEmpty());
    EXPECT_EQ(f.card->recurrenceField()->currentText(), QStringLiteral("One-time"));
    // The date counts from the rig's clock and not the system's, so the result does not depend on
    // the day the test runs.
    EXPECT_EQ(f.card->dateField()->dateTime(), f.rig.clock.now().addDays(7));
    EXPECT_FALSE(f.card->addButton()->isEnabled());
    EXPECT_TRUE(f.card->rows().isEmpty());
    QStringList names;
    for (int i = 0; i < f.card->recurrenceField()->count(); ++i)
        names << f.card->recurrenceField()->itemText(i);
    EXPECT_EQ(names,
        (QStringList {QStringLiteral("One-time"), QStringLiteral("Weekly"), QStringLiteral("Monthly"),
            QStringLiteral("Yearly")}));
}

TEST(EventCountdownsCard, AddTrimsTheTitleStoresAndResetsTheForm)
{
    struct Case {
        QString typed;
        bool enabled;
    };
    const Case cases[] = {
        {QStringLiteral("   "), false},
        {QStringLiteral("\t"), false},
        {QStringLiteral(" Launch "), true},
    };
    // A new card for each case, so no text or button state is left from the one before.
    for (const Case& c : cases) {
        CardFixture f;
        f.type(c.typed);
        EXPECT_EQ(f.card->addButton()->isEnabled(), c.enabled) << c.typed.toStdString();
    }

    CardFixture f;
    const QDateTime chosen(QDate(2026, 5, 1), QTime(9, 0));
    f.card->dateField()->setDateTime(chosen);
    // Index 2 is Monthly in the list One-time, Weekly, Monthly, Yearly.
    f.card->recurrenceField()->setCurrentIndex(2);
    f.type(QStringLiteral("  Launch day\t"));
    int posts = 0;
    // The comparison adds 1 for a matching name and 0 for others. One click on add may announce
    // the preferences only once, even though it also resets the form.
    QObject::connect(&f.rig.center, &NotificationCenter::posted,
        [&posts](const Notification& n) { posts += n.name == NotificationNames::zeltPreferencesChanged; });
    f.card->addButton()->click();
    ASSERT_EQ(f.rig.prefs.countdowns().size(), 1);
    const CountdownEvent stored = f.rig.prefs.countdowns().first();
    EXPECT_EQ(stored.title, QStringLiteral("Launch day"));
    EXPECT_EQ(stored.date, chosen);
    EXPECT_EQ(stored.recurrence, CountdownRecurrence::monthly);
    EXPECT_FALSE(stored.id.isNull());
    EXPECT_EQ(posts, 1);
    // The event must reach the stored defaults and not just the list held in memory.
    EXPECT_TRUE(f.rig.defaults.dataValue(PreferencesStore::countdownsKey).has_value());
    // The form: empty title and one-time again, the date kept.
    EXPECT_TRUE(f.card->titleField()->text().isEmpty());
    EXPECT_EQ(f.card->recurrenceField()->currentIndex(), 0);
    EXPECT_EQ(f.card->dateField()->dateTime(), chosen);
    EXPECT_EQ(f.rowTitles(), QStringList {QStringLiteral("Launch day")});
}

TEST(EventCountdownsCard, DeletingRemovesOnlyTheClickedEvent)
{
    CardFixture f;
    // Both events have the same title, so only their ids tell them apart and deleting by title
    // would be noticed.
    CountdownEvent a {QUuid::createUuid(), QStringLiteral("Trip"), QDateTime(QDate(2026, 6, 1), QTime(8, 0))};
    CountdownEvent b {QUuid::createUuid(), QStringLiteral("Trip"), QDateTime(QDate(2026, 7, 1), QTime(8, 0))};
    f.rig.prefs.setCountdowns({a, b});
    ASSERT_EQ(f.rowTitles().size(), 2);
    // The second row's delete button, from within its own click.
    auto* remove = f.card->rows().at(1)->findChild<SymbolButton*>(QStringLiteral("countdownDelete"));
    ASSERT_NE(remove, nullptr);
    // The click removes the event whose row holds this button, so the pointer is not used again
    // after it.
    remove->click();
    ASSERT_EQ(f.rig.prefs.countdowns().size(), 1);
    EXPECT_EQ(f.rig.prefs.countdowns().first().id, a.id);
    EXPECT_EQ(f.rowTitles().size(), 1);
}

TEST(EventCountdownsCard, RowsShowTheNextOccurrenceAndMarkRecurringEvents)
{
    CardFixture f;
    // Three weeks before "now" (4 March 2026), weekly: next is today.
    CountdownEvent weekly {QUuid::createUuid(), QStringLiteral("Standup"), QDateTime(QDate(2026, 2, 11), QTime(9, 0)),
        CountdownRecurrence::weekly};
    CountdownEvent past {QUuid::createUuid(), QStringLiteral("Old"), QDateTime(QDate(2026, 1, 1), QTime(9, 0))};
    f.rig.prefs.setCountdowns({weekly, past});
    // Called only because it settles; the titles are not needed.
    f.rowTitles();
    const QList<QWidget*> rows = f.card->rows();
    ASSERT_EQ(rows.size(), 2);
    const QLocale locale;
    // The expected text comes from the card's own dateText(), so the test checks which date is
    // shown and not how the locale writes it.
    EXPECT_EQ(rows.at(0)->findChild<SettingsText*>(QStringLiteral("countdownDate"))->text(),
        EventCountdownsCard::dateText(QDateTime(QDate(2026, 3, 4), QTime(9, 0)), locale));
    EXPECT_EQ(rows.at(0)->findChildren<SymbolView*>().first()->symbol(), QStringLiteral("arrow.triangle.2.circlepath"));
    // A past one-time event keeps its past date.
    EXPECT_EQ(rows.at(1)->findChild<SettingsText*>(QStringLiteral("countdownDate"))->text(),
        EventCountdownsCard::dateText(past.date, locale));
    EXPECT_EQ(rows.at(1)->findChildren<SymbolView*>().first()->symbol(), QStringLiteral("calendar.badge.clock"));
}

} // namespace
