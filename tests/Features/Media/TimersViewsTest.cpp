/*
 * Exercises the timers as a user meets them: the time texts, the notch widget, the settings panel
 * and the tray menu. The widget and the panel are created through a MediaRig, their buttons are
 * clicked, and the result is read from the rig's timers store and placement preferences. The text
 * and preset checks call static functions and need no rig. The last test covers loading through
 * the module.
 */
#include "Features/Media/MediaModule.h"
#include "Features/Media/MediaRig.h"
#include "Features/Media/MediaUI.h"
#include "Features/Media/NotchIconButton.h"
#include "Features/Media/NotchPillButton.h"
#include "Features/Media/TimerPresets.h"
#include "Features/Media/TimersOptions.h"
#include "Features/Media/TimersStore.h"
#include "Features/Media/TimersWidget.h"
#include "Surface/Settings/SettingsPopover.h"
#include "Surface/WidgetOptions.h"
#include "support/SettingsPalettes.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(MediaUI, ClockAndAgeReadings)
{
    // Fractions are cut off, not rounded, so 59.99 reads "0:59". Negative values read as zero, and
    // the hour field appears from 3600 s: 36061 is 10 hours, 1 minute and 1 second.
    const struct {
        double seconds;
        const char* text;
    } clocks[] = {{59.99, "0:59"}, {60, "1:00"}, {-5, "0:00"}, {3599, "59:59"}, {3600, "1:00:00"}, {36061, "10:01:01"},
        {7, "0:07"}};
    for (const auto& c : clocks)
        EXPECT_EQ(MediaUI::clock(c.seconds), QString::fromUtf8(c.text)) << c.seconds;

    const QDateTime now(QDate(2026, 3, 3), QTime(12, 0)); // a Tuesday
    // Ages are cut down to the whole unit: 59.9 s is still "now" and 3599 s is "59m". A moment 5 s
    // in the future also reads "now".
    const struct {
        qint64 msBefore;
        const char* text;
    } ages[] = {
        {59'900, "now"}, {60'000, "1m"}, {3'599'000, "59m"}, {3'600'000, "1h"}, {86'399'000, "23h"}, {-5'000, "now"}};
    for (const auto& c : ages)
        EXPECT_EQ(MediaUI::ago(now.addMSecs(-c.msBefore), now), QString::fromUtf8(c.text)) << c.msBefore;
    // From a full day on, the text is the weekday's short name in the default locale. The expected
    // value is built the same way, so the test holds in any language.
    EXPECT_EQ(MediaUI::ago(now.addSecs(-86400), now), QLocale().toString(now.addSecs(-86400), QStringLiteral("ddd")));
}

TEST(TimerPresets, LabelsAndTheCustomEntry)
{
    // Unlike QuickTimer::label, hours and minutes are combined here: 75 reads "1 hr 15 min", where
    // the timer's own label gives minutes alone for anything but whole hours.
    const struct {
        int minutes;
        const char* label;
    } labels[] = {{30, "30 min"}, {60, "1 hr"}, {75, "1 hr 15 min"}, {120, "2 hr"}, {600, "10 hr"}, {45, "45 min"}};
    for (const auto& c : labels)
        EXPECT_EQ(TimerPresets::label(c.minutes), QString::fromUtf8(c.label)) << c.minutes;

    // Surrounding spaces and a plus sign are accepted. Both 0 and 601 are out of range, fractions
    // and words are refused, and the last entry is too large for an int and must give nothing
    // instead of a wrapped number.
    const struct {
        const char* text;
        std::optional<int> minutes;
    } entries[]
        = {{"20", 20}, {"  7 ", 7}, {"+15", 15}, {"0", std::nullopt}, {"601", std::nullopt}, {"-3", std::nullopt},
            {"10.5", std::nullopt}, {"ten", std::nullopt}, {"", std::nullopt}, {"99999999999", std::nullopt}};
    for (const auto& c : entries)
        EXPECT_EQ(TimerPresets::parseMinutes(QString::fromUtf8(c.text)), c.minutes) << c.text;
}

TEST(TimersWidget, ContentRingAndCountdown)
{
    MediaRig rig;
    // Reads the preferences at each call, so the same check can be repeated after every change of
    // placement.
    const auto hasContent = [&] { return rig.views.hasContent(WidgetKind::timers, rig.state, rig.prefs); };
    rig.prefs.set(WidgetKind::timers, WidgetPlacement::always);
    EXPECT_FALSE(hasContent());
    // In the notch the widget has content even with no timer running, since it offers the preset
    // pills there. With the "always" placement it needs a running timer.
    rig.prefs.set(WidgetKind::timers, WidgetPlacement::notch);
    EXPECT_TRUE(hasContent());
    rig.prefs.set(WidgetKind::timers, WidgetPlacement::always);
    rig.timers().start(25);
    EXPECT_TRUE(hasContent());

    // The fraction is the time left over the full length: 750 of 1500 gives 0.5. It never drops
    // below 0.001, even for a timer past its end, and a length of zero gives a full ring instead
    // of a division by zero.
    EXPECT_DOUBLE_EQ(TimersWidget::ringFraction(1500, 1500), 1.0);
    EXPECT_DOUBLE_EQ(TimersWidget::ringFraction(750, 1500), 0.5);
    EXPECT_DOUBLE_EQ(TimersWidget::ringFraction(-3, 1500), 0.001);
    EXPECT_DOUBLE_EQ(TimersWidget::ringFraction(10, 0), 1.0);
    // The widget rounds up, so a fresh 25-minute timer reads 25:00.
    EXPECT_EQ(TimersWidget::remainingText(1499.2), QStringLiteral("25:00"));
    EXPECT_EQ(TimersWidget::remainingText(-1), QStringLiteral("0:00"));
}

TEST(TimersWidget, NotchCopyOffersPillsUntilFiveRun)
{
    MediaRig rig;
    std::unique_ptr<QWidget> view(
        rig.views.create(WidgetKind::timers, WidgetViewContext {Palette {}, true, rig.state, rig.prefs}));
    auto* widget = qobject_cast<TimersWidget*>(view.get());
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(widget->presetPills().size(), 5);
    EXPECT_EQ(widget->presetPills().first()->text(), QStringLiteral("1m"));
    EXPECT_EQ(widget->headerText(), QStringLiteral("Timer"));
    widget->presetPills().at(4)->click();
    ASSERT_EQ(rig.timers().timers().size(), 1);
    EXPECT_EQ(rig.timers().timers().first().label(), QStringLiteral("25 min"));
    EXPECT_EQ(rig.prefs.placement(WidgetKind::timers), WidgetPlacement::off); // pills leave the placement alone
    // Four more make five, the limit, at which every pill is disabled.
    for (int i = 0; i < 4; ++i)
        rig.timers().start(1);
    EXPECT_EQ(widget->headerText(), QStringLiteral("Timers"));
    for (NotchPillButton* pill : widget->presetPills())
        EXPECT_FALSE(pill->isEnabled());

    // A row's own buttons act on it, and survive their own click.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Rows are removed with a deferred delete, so the pending deletions are run first. Otherwise
    // buttons of replaced rows could still be found and the count would exceed five.
    const QList<NotchIconButton*> cancels = widget->findChildren<NotchIconButton*>();
    ASSERT_EQ(cancels.size(), 5);
    const QUuid first = rig.timers().timers().first().id;
    cancels.first()->click();
    // The clicked button belongs to the row being removed. Running its deletion after click() has
    // returned shows that the row can go without harm to its own handler.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(rig.timers().timers().first().id, first);
    EXPECT_EQ(rig.timers().timers().size(), 4);

    // The countdown redraws every second while a timer runs.
    int redraws = 0;
    QObject::connect(widget, &TimersWidget::contentChanged, [&] { ++redraws; });
    rig.clock.advance(3s);
    EXPECT_EQ(redraws, 3);
}

TEST(TimersOptions, StartingTurnsTheWidgetOnAndRespectsTheLimit)
{
    MediaRig rig;
    rig.analytics.start();
    ASSERT_TRUE(rig.panes.options().hasPanel(WidgetKind::timers));
    std::unique_ptr<QWidget> panel(rig.panes.options().view(WidgetKind::timers));
    auto* options = qobject_cast<TimersOptions*>(panel.get());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->customField()->value(), 20);
    ASSERT_EQ(options->presetButtons().size(), 9);
    EXPECT_EQ(options->presetButtons().last()->text(), QStringLiteral("1 hr"));

    options->presetButtons().at(2)->click(); // 5 min
    EXPECT_EQ(rig.prefs.placement(WidgetKind::timers), WidgetPlacement::always);
    ASSERT_EQ(rig.analyticsClient.events.size(), 1);
    EXPECT_EQ(rig.analyticsClient.events.first().name, QStringLiteral("timer_started"));
    EXPECT_EQ(rig.analyticsClient.events.first().properties.value(QStringLiteral("minutes")), QStringLiteral("5"));
    EXPECT_EQ(rig.analyticsClient.events.first().properties.value(QStringLiteral("from")), QStringLiteral("settings"));
    // These go straight to start(), past the limits of the input field, so the range has to be
    // checked there too.
    options->start(0, QStringLiteral("settings_custom"));
    options->start(601, QStringLiteral("settings_custom"));
    EXPECT_EQ(rig.timers().timers().size(), 1);

    // Starting a timer turns on a widget that was off but keeps a placement already chosen, so
    // "notch" must survive the custom start.
    rig.prefs.set(WidgetKind::timers, WidgetPlacement::notch);
    options->customStart()->click();
    EXPECT_EQ(rig.prefs.placement(WidgetKind::timers), WidgetPlacement::notch);
    // Three more after the 5-minute preset and the custom timer bring the total to five.
    for (int i = 0; i < 3; ++i)
        options->start(1, QStringLiteral("settings"));
    EXPECT_EQ(rig.timers().timers().size(), 5);
    EXPECT_FALSE(options->customStart()->isEnabled());
    EXPECT_FALSE(options->presetButtons().first()->isEnabled());
    EXPECT_FALSE(options->limitNote()->isHidden());
}

// The options panel as the settings window shows it, in its popover: every
// line whole (the explanation keeps its first and last lines) and readable
// in light and dark themes.
TEST(TimersOptions, EveryLineShowsWholeAndReads)
{
    MediaRig rig;
    // The palette belongs to the whole application, so it is saved here and restored after the
    // loop to keep the last theme from leaking into other tests.
    const QPalette before = QApplication::palette();
    for (const NamedSettingsPalette& theme : settingsPalettes()) {
        // The desktop's theme is the application's palette.
        QApplication::setPalette(theme.palette);
        QWidget owner;
        // The popover is a child of owner, which is destroyed at the end of each round, so every
        // theme gets a fresh panel.
        auto* popover = new SettingsPopover(&owner);
        popover->setContent(rig.panes.options().view(WidgetKind::timers, popover), WidgetOptions::kPanelInset,
            WidgetOptions::panelWidth(WidgetKind::timers));
        popover->showPointingAt(&owner);
        int lines = 0;
        for (const QLabel* label : popover->findChildren<QLabel*>()) {
            if (label->text().isEmpty() || !label->isVisibleTo(popover))
                continue;
            ++lines;
            const std::string what = theme.name.toStdString() + ": " + label->text().toStdString();
            // heightForWidth gives the height the wrapped text needs at the label's present width.
            // Anything less would cut off lines.
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << what;
            }
            EXPECT_GE(worstSettingsContrast(drawnTextColour(label), theme.palette), 4.5) << what;
        }
        // Guards against an empty pass: with no visible labels the loop above would check nothing
        // and still succeed.
        EXPECT_GE(lines, 3) << theme.name.toStdString();
        popover->close();
    }
    QApplication::setPalette(before);
}

TEST(MediaModule, TrayMenuDrivesTheTimers)
{
    MediaRig rig;
    ASSERT_TRUE(rig.menus.timers.has_value());
    rig.menus.timers->start(10);
    rig.menus.timers->start(5);
    // A copy taken at this moment, ordered by end, so the 5-minute timer comes first although it
    // was started second. The ids in it remain valid for the calls below.
    const QList<MenuProviders::Timer> listed = rig.menus.timers->list();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.first().label, QStringLiteral("5 min"));
    EXPECT_EQ(listed.first().endDate, rig.clock.now().addSecs(300));
    rig.menus.timers->addMinute(listed.first().id);
    // 5 + 1 = 6 minutes still ends before the 10-minute timer, so it keeps the first place.
    EXPECT_EQ(rig.menus.timers->list().first().label, QStringLiteral("6 min"));
    rig.menus.timers->cancel(listed.last().id);
    EXPECT_EQ(rig.menus.timers->list().size(), 1);
}

TEST(MediaModule, StartLoadsTheTimersOnce)
{
    MediaRig rig;
    rig.defaults.setData(TimersStore::storageRow.key,
        QuickTimer::encode({QuickTimer {QUuid::createUuid(), 120, rig.clock.now().addSecs(60)}}));
    rig.module->start();
    // A repeated start must change nothing: loading again could double the list or arm a second
    // timer, and both counts below would show it.
    rig.module->start();
    ASSERT_EQ(rig.timers().timers().size(), 1);
    EXPECT_EQ(rig.clock.pendingTimers(), 1);
}
