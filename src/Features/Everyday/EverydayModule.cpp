/*
 * Connects the everyday widgets to the rest of the program. registerWidgets() gives the view
 * factory one builder per widget kind, and gives four of the kinds an options panel as well. The
 * builders take palette, state and the like from the context they are called with, but draw on
 * shared settings, store and location, so views built separately show the same data. start() hooks
 * the sticky-note editor into the menus and then hands over to EverydayFeatures.
 */
#include "Features/Everyday/EverydayModule.h"

#include "Features/Everyday/AgendaWidget.h"
#include "Features/Everyday/BirthdaysWidget.h"
#include "Features/Everyday/ClockFaceOptions.h"
#include "Features/Everyday/ClockFaceView.h"
#include "Features/Everyday/EverydayFeatures.h"
#include "Features/Everyday/EverydaySettings.h"
#include "Features/Everyday/EverydayStore.h"
#include "Features/Everyday/HourlyWidget.h"
#include "Features/Everyday/MoonWidget.h"
#include "Features/Everyday/StickyNoteEditor.h"
#include "Features/Everyday/StickyNoteOptions.h"
#include "Features/Everyday/StickyNoteWidget.h"
#include "Features/Everyday/WordOfDayWidget.h"
#include "Features/Everyday/WorldClocksOptions.h"
#include "Features/Everyday/WorldClocksWidget.h"
#include "Platform/DefaultApps.h"
#include "Platform/Defaults.h"
#include "Platform/ReduceMotion.h"
#include "Sampling/LocationManager.h"
#include "State/PreferencesStore.h"
#include "Surface/CityOptions.h"
#include "Surface/MenuProviders.h"
#include "Surface/WidgetOptions.h"
#include "Surface/WidgetViewFactory.h"

namespace {

std::optional<GeoCoordinate> currentCoordinate()
{
    // Nothing is cached here: the hourly widget is handed this function rather than a coordinate,
    // so asking again gives the location manager's current answer, which may be empty.
    return LocationManager::shared().coordinate();
}

} // namespace

void EverydayModule::registerWidgets(WidgetViewFactory& factory)
{
    // The lambdas below capture this by reference and are kept after this function returns; that
    // works because it names the shared object, not a local copy.
    EverydaySettings& settings = EverydaySettings::shared();
    factory.registerView<ClockFaceView>(WidgetKind::clock, [&settings](const WidgetViewContext& context) {
        return new ClockFaceView(context.palette, context.state, context.prefs, settings, &ReduceMotion::system());
    });
    factory.registerView<AgendaWidget>(WidgetKind::agenda, [](const WidgetViewContext& context) {
        // The agenda is also the context object of the connection below, so Qt drops the
        // connection when the widget is destroyed.
        auto* agenda
            = new AgendaWidget(context.palette, context.inNotch, context.state, EverydayStore::shared(), context.prefs);
        // A click on the day in the notch opens the desktop's calendar.
        QObject::connect(agenda, &AgendaWidget::timelineActivated, agenda,
            [] { DefaultApps::launchDefaultFor(QStringLiteral("text/calendar")); });
        return agenda;
    });
    factory.registerView<HourlyWidget>(WidgetKind::hourly, [](const WidgetViewContext& context) {
        return new HourlyWidget(context.palette, context.inNotch, context.state, EverydayStore::shared(), context.prefs,
            &currentCoordinate);
    });
    factory.registerView<BirthdaysWidget>(WidgetKind::birthdays, [](const WidgetViewContext& context) {
        return new BirthdaysWidget(context.palette, context.inNotch, context.state, EverydayStore::shared());
    });
    factory.registerView<MoonWidget>(WidgetKind::moon, [](const WidgetViewContext& context) {
        return new MoonWidget(context.palette, context.inNotch, context.state, &LocationManager::shared());
    });
    factory.registerView<WorldClocksWidget>(WidgetKind::worldClocks, [&settings](const WidgetViewContext& context) {
        return new WorldClocksWidget(context.palette, context.inNotch, context.state, context.prefs, settings);
    });
    factory.registerView<WordOfDayWidget>(WidgetKind::wordOfDay, [](const WidgetViewContext& context) {
        return new WordOfDayWidget(context.palette, context.inNotch, context.state);
    });
    // The widget gets the opening of the editor as a callback; the shared editor is looked up when
    // the callback runs, not when the view is built.
    factory.registerView<StickyNoteWidget>(WidgetKind::stickyNote, [&settings](const WidgetViewContext& context) {
        return new StickyNoteWidget(
            context.palette, context.inNotch, settings, [] { StickyNoteEditor::shared().show(); });
    });

    // Panels get the same settings object as the views, which is what lets a choice made in a
    // panel reach views that are already open.
    WidgetOptions::registerPanel(WidgetKind::clock, [&settings] {
        return new ClockFaceOptions(settings, PreferencesStore::shared(), WidgetOptions::clockPreviewPalette());
    });
    WidgetOptions::registerPanel(
        WidgetKind::worldClocks, [&settings] { return new WorldClocksOptions(settings, PreferencesStore::shared()); });
    WidgetOptions::registerPanel(WidgetKind::stickyNote, [&settings] { return new StickyNoteOptions(settings); });
    // The city panel works on the location manager and the stored defaults instead of
    // EverydaySettings, so this lambda captures nothing.
    WidgetOptions::registerPanel(
        WidgetKind::hourly, [] { return new CityOptions(LocationManager::shared(), Defaults::standard()); });
}

void EverydayModule::start(AppState& state, CalendarSource& calendar)
{
    // This hook is set on every call, ahead of the engine's own guard against a second start;
    // repeating it just stores an equivalent callback again.
    MenuProviders::shared().showStickyNoteEditor = [] { StickyNoteEditor::shared().show(); };
    EverydayFeatures::start(state, calendar);
}
