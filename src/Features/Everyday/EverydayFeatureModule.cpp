/*
 * Builds the everyday widgets' shared objects and ties them to the rest of the application in two
 * steps. registerWith() creates the settings, access sources, store and note editor, then
 * registers view and options factories that borrow them. start() comes later and adds the forecast
 * service and the engine, which fills the same store that the agenda, hourly and birthdays views
 * were given. The lambdas hold references or plain pointers to these objects, so they must not be
 * called once the module's objects are gone.
 */
#include "Features/Everyday/EverydayFeatureModule.h"

#include "Features/Everyday/AgendaWidget.h"
#include "Features/Everyday/BirthdaysWidget.h"
#include "Features/Everyday/ClockFaceOptions.h"
#include "Features/Everyday/ClockFaceView.h"
#include "Features/Everyday/EverydayEngine.h"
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
#include "Platform/CalendarFilesPermissionBackend.h"
#include "Platform/DefaultApps.h"
#include "Platform/SystemSettingsLinks.h"
#include "Platform/VCardContactsSource.h"
#include "Sampling/HourlyForecastService.h"
#include "Sampling/LocationManager.h"
#include "State/Analytics.h"
#include "State/NotchToast.h"
#include "State/PreferencesStore.h"
#include "Surface/CityOptions.h"
#include "Surface/FeatureContext.h"
#include "Surface/MenuProviders.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/WidgetOptions.h"
#include "Surface/WidgetViewFactory.h"

EverydayFeatureModule::EverydayFeatureModule(Services services)
    : m_services(services)
{
}

// Defaulted here, where the headers of the owned classes are included, because unique_ptr needs
// the complete type to delete its object.
EverydayFeatureModule::~EverydayFeatureModule() = default;

void EverydayFeatureModule::registerWith(FeatureContext& context)
{
    // Kept for start(), which takes no argument. It points at the caller's object, so the context
    // has to live at least until then.
    m_context = &context;
    // Created first, because the editor, several views and the options panes all borrow this one
    // object.
    m_settings = std::make_unique<EverydaySettings>(context.defaults);
    m_settingsRegistration = context.prefs.registry().add(*m_settings);
    // Access as the user's calendar and contact sources give it now; the
    // engine keeps it current once it runs.
    m_calendarAccess = std::make_unique<CalendarFilesPermissionBackend>(context.defaults, QString(), QString(),
        CalendarFilesPermissionBackend::Runner(), CalendarFilesPermissionBackend::defaultAnswerWithin,
        m_services.desktopSources);
    m_contacts = std::make_unique<VCardContactsSource>(context.defaults, QString(), m_services.desktopSources);
    // Both access sources must exist by now, as their statuses are the store's starting values.
    // Views created before start() therefore already have an access state to show.
    m_store = std::make_unique<EverydayStore>(
        EverydayAccesses::from(m_calendarAccess->status(CalendarPermissionBackend::Entity::events)),
        EverydayAccesses::from(m_contacts->status()));
    NotificationCenter& center = context.center;
    m_store->setSettingsOpener([&center](const QString& link) { return SystemSettingsLinks(center).open(link); });
    Analytics& analytics = context.analytics;
    m_editor = std::make_unique<StickyNoteEditor>(
        *m_settings, context.prefs, [&analytics](const QString& name) { analytics.track(name); });
    // Taken as a plain pointer so that the menu action and the sticky note widgets open the same
    // editor; it stays owned by m_editor.
    StickyNoteEditor* editor = m_editor.get();
    m_registrations += context.menus.provide(&MenuProviders::showStickyNoteEditor, [editor] { editor->show(); });
    registerViews(context);
}

void EverydayFeatureModule::registerViews(FeatureContext& feature)
{
    // These are references to longer-lived objects, and capturing them by reference binds to the
    // objects themselves, so the lambdas stay valid after this method returns.
    EverydaySettings& settings = *m_settings;
    EverydayStore& store = *m_store;
    StickyNoteEditor* editor = m_editor.get();
    LocationManager& location = m_services.location;
    ReduceMotion* reduceMotion = &feature.reduceMotion;
    WidgetViewFactory& factory = feature.views;
    // Each factory lambda creates a new view per call and hands it out without keeping it; only
    // the objects behind the views are shared.
    m_registrations += factory.registerView<ClockFaceView>(
        WidgetKind::clock, [&settings, reduceMotion](const WidgetViewContext& context) {
            return new ClockFaceView(context.palette, context.state, context.prefs, settings, reduceMotion);
        });
    m_registrations
        += factory.registerView<AgendaWidget>(WidgetKind::agenda, [&store](const WidgetViewContext& context) {
               // The view is both sender and context of the connection below, so the connection
               // ends with the view.
               auto* agenda = new AgendaWidget(context.palette, context.inNotch, context.state, store, context.prefs);
               // A click on the day in the notch opens the desktop's calendar.
               QObject::connect(agenda, &AgendaWidget::timelineActivated, agenda,
                   [] { DefaultApps::launchDefaultFor(QStringLiteral("text/calendar")); });
               return agenda;
           });
    m_registrations += factory.registerView<HourlyWidget>(
        WidgetKind::hourly, [&store, &location](const WidgetViewContext& context) {
            // Passes a function instead of a coordinate, so the widget can ask for the position
            // again after a later fix.
            return new HourlyWidget(context.palette, context.inNotch, context.state, store, context.prefs,
                [&location] { return location.coordinate(); });
        });
    m_registrations
        += factory.registerView<BirthdaysWidget>(WidgetKind::birthdays, [&store](const WidgetViewContext& context) {
               return new BirthdaysWidget(context.palette, context.inNotch, context.state, store);
           });
    m_registrations
        += factory.registerView<MoonWidget>(WidgetKind::moon, [&location](const WidgetViewContext& context) {
               return new MoonWidget(context.palette, context.inNotch, context.state, &location);
           });
    m_registrations += factory.registerView<WorldClocksWidget>(
        WidgetKind::worldClocks, [&settings](const WidgetViewContext& context) {
            return new WorldClocksWidget(context.palette, context.inNotch, context.state, context.prefs, settings);
        });
    m_registrations
        += factory.registerView<WordOfDayWidget>(WidgetKind::wordOfDay, [](const WidgetViewContext& context) {
               return new WordOfDayWidget(context.palette, context.inNotch, context.state);
           });
    m_registrations += factory.registerView<StickyNoteWidget>(
        WidgetKind::stickyNote, [&settings, editor](const WidgetViewContext& context) {
            return new StickyNoteWidget(context.palette, context.inNotch, settings, [editor] { editor->show(); });
        });

    PreferencesStore& prefs = feature.prefs;
    Defaults& defaults = feature.defaults;
    // The options panes get the same settings object as the views, not a copy, and are created
    // only when the registered function is called.
    m_registrations += registerOptions(feature.panes.options(), WidgetKind::clock,
        [&settings, &prefs] { return new ClockFaceOptions(settings, prefs, WidgetOptions::clockPreviewPalette()); });
    m_registrations += registerOptions(feature.panes.options(), WidgetKind::worldClocks,
        [&settings, &prefs] { return new WorldClocksOptions(settings, prefs); });
    m_registrations += registerOptions(
        feature.panes.options(), WidgetKind::stickyNote, [&settings] { return new StickyNoteOptions(settings); });
    // The city choice works on the shared location manager, which the moon view and the engine use
    // too, so its effect is not limited to the hourly widget.
    m_registrations += registerOptions(feature.panes.options(), WidgetKind::hourly,
        [&location, &defaults] { return new CityOptions(location, defaults); });
}

void EverydayFeatureModule::start()
{
    // Makes a second call harmless, and a call before registerWith() does nothing, since the
    // objects used below would not exist yet.
    if (m_engine || !m_context)
        return;
    FeatureContext& context = *m_context;
    // Has to exist before the engine, whose fetch function uses the plain pointer taken from it.
    m_forecasts = std::make_unique<HourlyForecastService>(context.clock, m_services.endpoints);
    HourlyForecastService* forecasts = m_forecasts.get();
    CalendarFilesPermissionBackend* calendarAccess = m_calendarAccess.get();
    // The values are matched to the members of EverydayEngine::Services by position, so a member
    // added or moved there needs the same change here. The calendar sources go in as a function,
    // which lets the folder watcher ask for the list instead of getting a fixed one.
    EverydayEngine::Services services {
        context.state,
        context.prefs,
        *m_settings,
        *m_store,
        m_services.calendar,
        *calendarAccess,
        [calendarAccess] { return calendarAccess->sources(CalendarPermissionBackend::Entity::events); },
        *m_contacts,
        m_services.location,
        [forecasts](const GeoCoordinate& coordinate, const std::optional<QString>& placeName,
            EverydayEngine::ForecastCompletion completion) {
            forecasts->fetch(coordinate, placeName, std::move(completion));
        },
        m_services.wake,
        context.center,
        context.clock,
        context.scheduler,
        [](const QString& icon, const QString& title, const std::optional<QString>& detail, const QString& tint) {
            NotchToast::post(icon, title, detail, tint);
        },
    };
    // The engine copies this struct, so the local may go out of scope, but the copy still refers
    // to the store, settings and services, which must outlive the engine.
    m_engine = std::make_unique<EverydayEngine>(services);
    EverydayEngine* engine = m_engine.get();
    // Set before start(), so the access buttons already have something to call when the first tick
    // publishes the access states. Before this point the store has no engine to send a request to.
    m_store->setAccessRequests([engine] { engine->requestCalendar(); }, [engine] { engine->requestContacts(); });
    m_engine->start();
}
