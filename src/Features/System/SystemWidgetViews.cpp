/*
 * Builds the system-data widgets and registers them with the factory, each under its kind and with
 * a test that says whether it has something to show. A maker creates the view, gives keepCurrent a
 * closure that fills it from the model and settings, and connects the signals that should rerun
 * that closure. The signals only trigger the coalescer; the closure then reads the values afresh.
 * The closures hold references to the state and the preferences, so both must outlive the views.
 */
#include "Features/System/SystemWidgetViews.h"

#include "Features/System/AppWidgetTexts.h"
#include "Features/System/CountdownTexts.h"
#include "Features/System/MachineTexts.h"
#include "Features/System/OutdoorTexts.h"
#include "Features/System/ProgressWidget.h"
#include "Features/System/RankingWidget.h"
#include "Platform/Coalescer.h"
#include "Render/Fonts.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/WidgetViewFactory.h"
#include "Ui/ChipListView.h"
#include "Ui/Framing/StatFraming.h"
#include "Ui/LineListView.h"
#include "Ui/WrappedTextView.h"

#include <algorithm>

namespace {

// Runs refresh now and again, at most once per event-loop turn, after any of
// the signals the caller connects to the returned coalescer. It lives as long
// as the view.
Coalescer* keepCurrent(QWidget* view, std::function<void()> refresh)
{
    // The function is passed on without a move because it is called once more below.
    auto* coalescer = new Coalescer(refresh, view);
    // The first fill runs at once, so the view already has its content when the maker returns it,
    // before any signal arrives.
    refresh();
    return coalescer;
}

// The headline reads only the top app, yet it follows the signal of the whole ranking, so it may
// be set again with the same text when lower ranks move.
QWidget* makeTopAppLine(const WidgetViewContext& context)
{
    auto* view = new WrappedTextView(Fonts::font(21, QFont::Normal, Fonts::Design::rounded), 0.92, context.palette);
    const AppState& state = context.state;
    Coalescer* refresh
        = keepCurrent(view, [view, &state] { view->setText(StatFraming::topAppHeadline(state.topApp())); });
    QObject::connect(&context.state, &AppState::rankedAppsChanged, refresh, &Coalescer::trigger);
    return view;
}

QWidget* makeRankingWidget(const WidgetViewContext& context)
{
    auto* view = new RankingWidget(context.palette);
    const AppState& state = context.state;
    // The whole ranking is handed over; the widget does the cutting to its visible rows.
    Coalescer* refresh = keepCurrent(view, [view, &state] { view->setRankedApps(state.rankedApps()); });
    QObject::connect(&context.state, &AppState::rankedAppsChanged, refresh, &Coalescer::trigger);
    return view;
}

// Combines two model values, the average from the services and the framing settings, so several
// signals lead to the same refresh.
QWidget* makeRhythmWidget(const WidgetViewContext& context, const SystemWidgetViews::Services& services)
{
    auto* view = new LineListView(QStringLiteral("Your rhythm"), context.palette);
    const AppState& state = context.state;
    const PreferencesStore& prefs = context.prefs;
    // Takes its own copy of the function, because the closure below lives on after this call and
    // must not refer to the services parameter.
    const auto average = services.averageActiveSeconds;
    // The average is asked for again on each refresh and counts as 0 when no function was
    // supplied. It has no signal of its own, so a new average shows with the next rhythm, activity
    // or unit change.
    Coalescer* refresh = keepCurrent(view, [view, &state, &prefs, average] {
        view->setLines(AppWidgetTexts::rhythmLines(
            state.rhythm(), state.activity(), average ? average() : 0.0, FramingSettings::from(prefs)));
    });
    QObject::connect(&context.state, &AppState::rhythmChanged, refresh, &Coalescer::trigger);
    QObject::connect(&context.state, &AppState::activityChanged, refresh, &Coalescer::trigger);
    // The framing settings are read from the preferences, so switching units has to redraw the
    // lines even when the model stands still.
    QObject::connect(&context.prefs, &PreferencesStore::unitSystemChanged, refresh, &Coalescer::trigger);
    return view;
}

QWidget* makeDesktopWidget(const WidgetViewContext& context)
{
    auto* view = new ChipListView(
        QStringLiteral("Your desktop"), context.palette, Fonts::font(16, QFont::Normal, Fonts::Design::rounded));
    const AppState& state = context.state;
    // Headline and chips are built from the same desktop state in one refresh, so they cannot
    // disagree about the counts.
    Coalescer* refresh = keepCurrent(view, [view, &state] {
        view->setContent({StatFraming::desktopHeadline(state.desktop()), MachineTexts::desktopChips(state.desktop())});
    });
    QObject::connect(&context.state, &AppState::desktopChanged, refresh, &Coalescer::trigger);
    return view;
}

// One refresh rebuilds the full set of chips, whichever of the five readings changed. Several
// readings arriving in one event-loop turn therefore cost a single rebuild.
QWidget* makeMachineWidget(const WidgetViewContext& context)
{
    auto* view = new ChipListView(QStringLiteral("Your machine"), context.palette);
    const AppState& state = context.state;
    Coalescer* refresh = keepCurrent(view, [view, &state] {
        // The empty first field leaves this widget without a headline; only the caption and the
        // chips remain.
        view->setContent({QString(),
            MachineTexts::machineChips(
                state.battery(), state.load(), state.disk(), state.network(), state.uptimeSeconds())});
    });
    // The braced list needs one common type, so a signal added here must have the same signature
    // as the others; one with different arguments needs its own connect call.
    for (const auto signal : {&AppState::batteryChanged, &AppState::loadChanged, &AppState::diskChanged,
             &AppState::networkChanged, &AppState::uptimeSecondsChanged})
        QObject::connect(&context.state, signal, refresh, &Coalescer::trigger);
    return view;
}

// An empty list is passed on as well, since the widget also shows after a reading that found no
// reminders.
QWidget* makeRemindersWidget(const WidgetViewContext& context)
{
    auto* view = new LineListView(QStringLiteral("Reminders"), context.palette);
    const AppState& state = context.state;
    Coalescer* refresh
        = keepCurrent(view, [view, &state] { view->setLines(CountdownTexts::remindersLines(state.reminders())); });
    QObject::connect(&context.state, &AppState::remindersChanged, refresh, &Coalescer::trigger);
    return view;
}

// The events come from the preferences and the current time from the model, so both sources must
// trigger a refresh: one when the user edits the list, the other as the remaining time shrinks.
QWidget* makeCountdownsWidget(const WidgetViewContext& context)
{
    auto* view = new ChipListView(QStringLiteral("Counting down"), context.palette);
    const AppState& state = context.state;
    const PreferencesStore& prefs = context.prefs;
    Coalescer* refresh = keepCurrent(view, [view, &state, &prefs] {
        view->setContent({QString(), CountdownTexts::countdownChips(prefs.countdowns(), state.now())});
    });
    QObject::connect(&context.state, &AppState::nowChanged, refresh, &Coalescer::trigger);
    QObject::connect(&context.prefs, &PreferencesStore::countdownsChanged, refresh, &Coalescer::trigger);
    return view;
}

// Follows the clock alone. The widget compares its bars itself, so a tick that moves neither of
// them announces nothing.
QWidget* makeProgressWidget(const WidgetViewContext& context)
{
    auto* view = new ProgressWidget(context.palette);
    const AppState& state = context.state;
    Coalescer* refresh = keepCurrent(view, [view, &state] { view->setNow(state.now()); });
    QObject::connect(&context.state, &AppState::nowChanged, refresh, &Coalescer::trigger);
    return view;
}

QWidget* makeDevicesWidget(const WidgetViewContext& context)
{
    auto* view = new ChipListView(QStringLiteral("Your devices"), context.palette);
    const AppState& state = context.state;
    Coalescer* refresh = keepCurrent(view, [view, &state] {
        view->setContent({QString(), OutdoorTexts::deviceChips(state.deviceBatteries())});
    });
    QObject::connect(&context.state, &AppState::deviceBatteriesChanged, refresh, &Coalescer::trigger);
    return view;
}

// Three inputs shape the sentence: the sun times, the clock that counts down to them and the 12 or
// 24-hour format. Leaving out the clock signal would freeze the countdown until new sun times
// arrive.
QWidget* makeSunLine(const WidgetViewContext& context)
{
    auto* line = new CalmLine(context.palette);
    const AppState& state = context.state;
    const PreferencesStore& prefs = context.prefs;
    Coalescer* refresh = keepCurrent(line, [line, &state, &prefs] {
        line->setContent(OutdoorTexts::sunLine(state.solar(), state.now(), prefs.use24HourClock()));
    });
    QObject::connect(&context.state, &AppState::solarChanged, refresh, &Coalescer::trigger);
    QObject::connect(&context.state, &AppState::nowChanged, refresh, &Coalescer::trigger);
    QObject::connect(&context.prefs, &PreferencesStore::use24HourClockChanged, refresh, &Coalescer::trigger);
    return line;
}

// Needs no preferences, as the index and its band read the same under any unit setting.
QWidget* makeAirQualityLine(const WidgetViewContext& context)
{
    auto* line = new CalmLine(context.palette);
    const AppState& state = context.state;
    Coalescer* refresh
        = keepCurrent(line, [line, &state] { line->setContent(OutdoorTexts::airQualityLine(state.airQuality())); });
    QObject::connect(&context.state, &AppState::airQualityChanged, refresh, &Coalescer::trigger);
    return line;
}

// Shares weatherLine with callers outside these views, so the sentence and symbol are put together
// in one place.
QWidget* makeWeatherLine(const WidgetViewContext& context)
{
    auto* line = new CalmLine(context.palette);
    const AppState& state = context.state;
    const PreferencesStore& prefs = context.prefs;
    Coalescer* refresh
        = keepCurrent(line, [line, &state, &prefs] { line->setContent(SystemWidgetViews::weatherLine(state, prefs)); });
    QObject::connect(&context.state, &AppState::weatherChanged, refresh, &Coalescer::trigger);
    // The sentence is framed with the unit settings, so it must be rebuilt when they change,
    // without waiting for new weather.
    QObject::connect(&context.prefs, &PreferencesStore::unitSystemChanged, refresh, &Coalescer::trigger);
    return line;
}

// The countdowns widget shows while some event is ahead, or passed less than a
// day ago: an event keeps its countdown for one day after it passes. The day
// is counted on the model's minute clock, like the widget's own texts.
bool hasCountdownToShow(const AppState& state, const PreferencesStore& prefs)
{
    constexpr qint64 graceSeconds = 86400;
    const QDateTime now = state.now();
    // With the clock at noon on the 10th the cutoff is noon on the 9th: an event at 12:01 on the
    // 9th still counts, one at exactly 12:00 does not.
    const QDateTime cutoff = now.addSecs(-graceSeconds);
    // Held in a local so that begin and end below belong to the same list.
    const QList<CountdownEvent> events = prefs.countdowns();
    return std::any_of(events.begin(), events.end(), [&](const CountdownEvent& event) {
        // The date is resolved against the same now as the cutoff. Events without a valid date are
        // skipped, and an empty list gives false.
        const QDateTime date = event.effectiveDate(now);
        return date.isValid() && date > cutoff;
    });
}

} // namespace

// The second field is a fixed symbol; the third follows the weather and becomes the no-location
// symbol while there is none.
CalmLine::Content SystemWidgetViews::weatherLine(const AppState& state, const PreferencesStore& prefs)
{
    return {StatFraming::weather(state.weather(), FramingSettings::from(prefs)), QStringLiteral("cloud.sun"),
        OutdoorTexts::weatherSymbol(state.weather())};
}

// Gathers the individual registrations into one object and returns it, so the caller holds them
// together.
Registration SystemWidgetViews::registerAll(WidgetViewFactory& factory, Services services)
{
    Registration all;
    // These widgets show their own empty or waiting state.
    const auto always = &WidgetContentTests::always;
    all += factory.registerKind(WidgetKind::topApp, &makeTopAppLine, always);
    all += factory.registerKind(WidgetKind::appRanking, &makeRankingWidget, always);
    // The other makers are plain functions, but this one also needs the services, so the lambda
    // carries its own copy for as long as the factory keeps it.
    all += factory.registerKind(
        WidgetKind::rhythm,
        [services](const WidgetViewContext& context) { return makeRhythmWidget(context, services); }, always);
    all += factory.registerKind(WidgetKind::desktop, &makeDesktopWidget, always);
    all += factory.registerKind(WidgetKind::machine, &makeMachineWidget, always);
    all += factory.registerKind(WidgetKind::progress, &makeProgressWidget, always);
    all += factory.registerKind(WidgetKind::sun, &makeSunLine, always);
    all += factory.registerKind(WidgetKind::airQuality, &makeAirQualityLine, always);
    all += factory.registerKind(WidgetKind::weather, &makeWeatherLine, always);

    // Reminders show once the list has been read, even when it is empty.
    all += factory.registerKind(WidgetKind::reminders, &makeRemindersWidget,
        [](const AppState& state, const PreferencesStore&) { return state.reminders().updated.has_value(); });
    // The same state and preferences that fill the widget decide whether it shows, so it can
    // disappear as time passes without the list being edited.
    all += factory.registerKind(WidgetKind::countdowns, &makeCountdownsWidget, &hasCountdownToShow);
    // Unlike the machine chips, this widget has no empty state and shows only while at least one
    // accessory reports a battery.
    all += factory.registerKind(WidgetKind::devices, &makeDevicesWidget,
        [](const AppState& state, const PreferencesStore&) { return !state.deviceBatteries().isEmpty(); });
    return all;
}
