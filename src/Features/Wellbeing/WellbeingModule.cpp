/*
 * Creates the wellbeing objects, hands them to one another and plugs them into the menu, the
 * widgets, the desktop windows and the settings pane. registerWith() builds from the bottom up:
 * the store, then the settings, then the logs and sessions, then the engine and menu that refer to
 * them. The module owns these objects, and the callbacks given out hold plain pointers or
 * references to them. start() comes afterwards and sets the engine running on the state remembered
 * during registration.
 */
#include "Features/Wellbeing/WellbeingModule.h"

#include "Core/BackgroundJobs.h"
#include "Features/Wellbeing/BreatheSession.h"
#include "Features/Wellbeing/BreatheWindows.h"
#include "Features/Wellbeing/FocusSession.h"
#include "Features/Wellbeing/GratitudeWindow.h"
#include "Features/Wellbeing/MeetingWatch.h"
#include "Features/Wellbeing/MoodLog.h"
#include "Features/Wellbeing/ScreenTimeHistory.h"
#include "Features/Wellbeing/WBStore.h"
#include "Features/Wellbeing/WaterLog.h"
#include "Features/Wellbeing/WellbeingEngine.h"
#include "Features/Wellbeing/WellbeingMenu.h"
#include "Features/Wellbeing/WellbeingPane.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Features/Wellbeing/WellbeingViews.h"
#include "Features/Wellbeing/WindDownOverlay.h"
#include "Platform/Sound.h"
#include "Platform/WakeNotifier.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/FeatureContext.h"
#include "Surface/MenuProviders.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Ui/BackgroundProviders.h"
#include "Wallpapers/Resolver/WallpaperResolver.h"

WellbeingModule::WellbeingModule(Services services)
    : m_services(std::move(services))
{
}

// Defaulted here, where the owned types are complete; the header only declares them, and the
// unique_ptr members could not delete them there.
WellbeingModule::~WellbeingModule() = default;

void WellbeingModule::registerWith(FeatureContext& context)
{
    // Kept as a plain pointer for start(), so the state has to live at least until then.
    m_state = &context.state;
    m_store = std::make_unique<WBStore>(context.defaults);
    m_settings = std::make_unique<WellbeingSettings>(*m_store);
    m_settingsRegistration = context.prefs.registry().add(*m_settings);
    // Shared by the focus and breathing sessions; without a Sound it stays an empty function.
    std::function<void(float)> chime;
    if (Sound* sound = m_services.sound)
        chime = [sound](float volume) { sound->playSoft(volume); };
    m_focus = std::make_unique<FocusSession>(FocusSession::Services {
        context.clock, context.scheduler, *m_store, *m_settings, m_services.pet, context.analytics, chime});
    m_water = std::make_unique<WaterLog>(context.clock, *m_store, *m_settings, context.prefs, m_services.pet);
    m_mood = std::make_unique<MoodLog>(context.clock, *m_store, context.analytics);
    m_history = std::make_unique<ScreenTimeHistory>(m_services.usageDatabase, BackgroundJobs::pool());
    m_breathe = std::make_unique<BreatheSession>(BreatheSession::Services {
        context.scheduler, context.clock, *m_settings, m_services.pet, context.analytics, chime});
    m_breatheWindows = std::make_unique<BreatheWindows>(*m_breathe);
    // The callbacks below capture the objects themselves, not the module's members, so they hold
    // only as long as the unique_ptrs keep those objects alive.
    BreatheSession* breathe = m_breathe.get();
    BreatheWindows* breatheWindows = m_breatheWindows.get();
    // The windows need the session in order to be built, so the session learns of them only
    // afterwards, through this setter.
    m_breathe->setPresenter(
        [breatheWindows] { breatheWindows->open(); }, [breatheWindows](bool early) { breatheWindows->close(early); });
    ScreenTimeHistory* history = m_history.get();
    std::function<bool(const QDateTime&)> busy;
    // Without a calendar both busy and m_meetings stay empty, which is why start() tests
    // m_meetings.
    if (m_services.calendar) {
        m_meetings = std::make_unique<MeetingWatch>(*m_services.calendar);
        MeetingWatch* meetings = m_meetings.get();
        busy = [meetings](const QDateTime& now) { return meetings->busy(now); };
        // With the watch as context object the connection ends when the watch is destroyed, so the
        // lambda cannot run on a dead pointer.
        QObject::connect(&context.state, &AppState::nowChanged, meetings,
            [meetings, &state = context.state] { meetings->refresh(state.now()); });
    }
    // The fields are filled by position: this list has to follow the order in
    // WellbeingEngine::Services, and the objects it dereferences must exist by now.
    m_engine
        = std::make_unique<WellbeingEngine>(WellbeingEngine::Services {context.clock, *m_store, *m_settings, *m_focus,
            *m_water, context.prefs, m_services.pet, &m_services.coverage, [breathe] { return breathe->running(); },
            busy, [history](const QDateTime& now) { history->refreshIfNeeded(now); }});
    // Created before the menu, whose last callback opens this window.
    m_gratitude = std::make_unique<GratitudeWindow>(*m_mood, context.screens);
    GratitudeWindow* gratitude = m_gratitude.get();
    m_menu = std::make_unique<WellbeingMenu>(WellbeingMenu::Services {context.clock, context.scheduler, *m_focus,
        *m_water, *m_mood, *m_settings, [breathe] { breathe->start(); }, [gratitude] { gratitude->show(); }});
    WellbeingMenu* menu = m_menu.get();
    m_registrations += context.menus.provide(&MenuProviders::wellbeingItems, [menu] { return menu->items(); });

    // Timers stand still while the machine sleeps: the deadlines are
    // checked against the wall clock again when it wakes.
    FocusSession* focus = m_focus.get();
    WellbeingEngine* engine = m_engine.get();
    // The session catches up first, then the engine, in one handler so that the order is fixed.
    QObject::connect(&m_services.wake, &WakeNotifier::didWake, focus, [focus, engine] {
        focus->wakeUp();
        engine->wakeUp();
    });

    WallpaperResolver& resolver = m_services.resolver;
    BackgroundProviders& backgrounds = m_services.backgrounds;
    // Returns early when the resolver already agrees, so a change in the session that leaves the
    // calm scene as it was does not disturb the desktop windows. The resolver is set before they
    // are notified, so whatever they ask it in response already has the new answer.
    const auto followCalm = [focus, &resolver, &backgrounds] {
        if (resolver.focusCalm() == focus->calmWallpaper())
            return;
        resolver.setFocusCalm(focus->calmWallpaper());
        backgrounds.notifyChanged();
    };
    QObject::connect(focus, &FocusSession::changed, focus, followCalm);
    // A session restored from the last run is running already: it changes
    // nothing, so it is followed here.
    followCalm();
    WellbeingSettings* settings = m_settings.get();
    backgrounds.setOverlayFactory(
        [settings](AppState& state, QWidget* parent) { return new WindDownOverlay(state, *settings, {}, parent); });

    // A bundle of references: the copies taken by the views and by the pane's factory below still
    // point at the same objects.
    const WellbeingViews::Stores stores {
        *m_settings, *m_focus, *m_water, *m_mood, *m_history, *m_gratitude, *m_breathe, context.clock};
    m_registrations += WellbeingViews::registerAll(context.views, stores);
    AppState& state = context.state;
    PreferencesStore& prefs = context.prefs;
    m_registrations += context.panes.registerPane(SettingsTab::wellbeing,
        [stores, &state, &prefs](const SettingsPaneContext&) { return new WellbeingPane(stores, state, prefs); });
}

void WellbeingModule::start()
{
    // Does nothing if registerWith() has not run.
    if (!m_engine || !m_state)
        return;
    // Comes before the engine, whose start runs its checks at once and may ask the watch about a
    // meeting.
    if (m_meetings)
        m_meetings->refresh(m_state->now());
    m_engine->start(*m_state);
}
