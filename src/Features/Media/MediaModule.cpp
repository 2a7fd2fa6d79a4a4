/*
 * Builds the timers, now playing, clipboard and file shelf stores when registerWith runs, then
 * hands the surfaces closures that make widgets and test for content over those stores. The module
 * owns the stores while the closures hold plain pointers to them, so the closures are usable only
 * as long as the module's stores exist. Each store also gets a callback to refreshLayout, which
 * raises AppState's changed signal. start acts only on stores that registerWith has built, so it
 * has to come second.
 */
#include "Features/Media/MediaModule.h"

#include "Features/Media/ClipboardOptions.h"
#include "Features/Media/ClipboardStore.h"
#include "Features/Media/ClipboardWidget.h"
#include "Features/Media/FileShelfStore.h"
#include "Features/Media/FileShelfWidget.h"
#include "Features/Media/NowPlayingNotchBar.h"
#include "Features/Media/NowPlayingOptions.h"
#include "Features/Media/NowPlayingStore.h"
#include "Features/Media/NowPlayingWidget.h"
#include "Features/Media/TimerPresets.h"
#include "Features/Media/TimersOptions.h"
#include "Features/Media/TimersStore.h"
#include "Features/Media/TimersWidget.h"
#include "State/AppState.h"
#include "Surface/FeatureContext.h"
#include "Surface/MenuProviders.h"
#include "Surface/NotchDropTarget.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/WidgetOptions.h"
#include "Surface/WidgetViewFactory.h"

MediaModule::MediaModule(AppState& state, Services services)
    : m_state(state)
    , m_services(services)
{
}

MediaModule::~MediaModule()
{
    // The drop target holds a plain pointer to the shelf store, so it lets go before the members
    // are destroyed.
    m_dropTarget.attach(nullptr);
    // Null until registerWith has run; a module that never registered has no panels to take back.
    // The file shelf is absent below because it registers no options panel.
    if (m_options) {
        m_options->unregisterPanel(WidgetKind::timers);
        m_options->unregisterPanel(WidgetKind::nowPlaying);
        m_options->unregisterPanel(WidgetKind::clipboard);
    }
}

void MediaModule::refreshLayout()
{
    // Nothing in the state is written here: the signal is raised because the content tests read
    // the stores and ignore the AppState they are passed.
    Q_EMIT m_state.changed();
}

void MediaModule::registerWith(FeatureContext& context)
{
    // Has to be set before the calls below, since three of them dereference m_options to register
    // their panels.
    m_options = &context.panes.options();
    registerTimers(context);
    registerNowPlaying(context);
    registerClipboard(context);
    registerFileShelf(context);
    // Files dropped on the notch panel go onto the shelf.
    m_registrations += context.notchDrops.place(&m_dropTarget);
}

void MediaModule::registerFileShelf(FeatureContext& context)
{
    m_fileShelf = std::make_unique<FileShelfStore>(
        context.defaults, context.prefs, context.clock, m_services.files, m_services.thumbnails,
        [this] { refreshLayout(); }, nullptr, m_services.shelfSearchPlaces);
    FileShelfStore* store = m_fileShelf.get();
    // Attached only after the store exists, and before registerWith offers the target to the notch
    // panel.
    m_dropTarget.attach(store);
    m_registrations += context.views.registerKind(
        WidgetKind::fileShelf,
        [store](const WidgetViewContext& view) {
            // Four tiles a row, on both surfaces.
            return new FileShelfWidget(view.palette, view.inNotch, *store, 4);
        },
        [store](const AppState&, const PreferencesStore& preferences) {
            return FileShelfWidget::hasContent(*store, preferences);
        });
}

void MediaModule::registerClipboard(FeatureContext& context)
{
    // Without a clipboard the store, view and options are all left out. m_clipboard then stays
    // null, so clipboard() returns null, and start and stopping test for it.
    if (!m_services.clipboard)
        return;
    m_clipboard = std::make_unique<ClipboardStore>(
        *m_services.clipboard, context.defaults, context.prefs, context.clock, context.scheduler,
        m_services.clipboardFolder, [this] { refreshLayout(); }, m_services.clipboardReader);
    ClipboardStore* store = m_clipboard.get();
    Clock* clock = &context.clock;
    m_registrations += context.views.registerKind(
        WidgetKind::clipboard,
        [store, clock](
            const WidgetViewContext& view) { return new ClipboardWidget(view.palette, view.inNotch, *store, *clock); },
        [store](const AppState&, const PreferencesStore& preferences) {
            return ClipboardWidget::hasContent(*store, preferences);
        });
    m_registrations
        += registerOptions(*m_options, WidgetKind::clipboard, [store] { return new ClipboardOptions(*store); });
}

void MediaModule::registerNowPlaying(FeatureContext& context)
{
    // The now playing store is given a reference to this loader, so the loader is built first. It
    // is also declared first in the class, which makes it outlive the store on destruction.
    m_artwork = std::make_unique<ArtworkLoader>(m_services.artwork);
    m_nowPlaying = std::make_unique<NowPlayingStore>(
        m_services.players, *m_artwork, context.clock, context.scheduler, [this] { refreshLayout(); });
    NowPlayingStore* store = m_nowPlaying.get();
    MediaPlayers* players = &m_services.players;
    Clock* clock = &context.clock;
    Scheduler* scheduler = &context.scheduler;
    ReduceMotion* motion = &context.reduceMotion;
    // The factory spells out QWidget* as its return type because its two branches return different
    // widget classes, from which a lambda can't deduce one type.
    m_registrations += context.views.registerKind(
        WidgetKind::nowPlaying,
        [store, clock, scheduler, motion](const WidgetViewContext& view) -> QWidget* {
            // The notch panel puts now playing as a bar across its top,
            // apart from the other widgets.
            if (view.inNotch)
                return new NowPlayingNotchBar(view.palette, *store, *clock, *scheduler, *motion);
            return new NowPlayingWidget(view.palette, *store, *clock, *scheduler);
        },
        [store](const AppState&, const PreferencesStore&) { return store->isVisible(); });
    m_registrations
        += registerOptions(*m_options, WidgetKind::nowPlaying, [players] { return new NowPlayingOptions(*players); });
}

void MediaModule::registerTimers(FeatureContext& context)
{
    m_timers = std::make_unique<TimersStore>(context.defaults, context.clock, context.scheduler, m_services.wake,
        m_services.sound, [this] { refreshLayout(); });
    // The closures below capture pointers to the store and the single services, not the context
    // itself. Those services therefore have to outlive the registrations, while the context object
    // need not.
    TimersStore* store = m_timers.get();
    Clock* clock = &context.clock;
    Scheduler* scheduler = &context.scheduler;
    PreferencesStore* prefs = &context.prefs;
    Analytics* analytics = &context.analytics;

    m_registrations += context.views.registerKind(
        WidgetKind::timers,
        [store, clock, scheduler](const WidgetViewContext& view) {
            // Every call makes a new widget over the same store, so the notch and the desktop show
            // the same timers.
            return new TimersWidget(view.palette, view.inNotch, *store, *clock, *scheduler);
        },
        [store](const AppState&, const PreferencesStore& preferences) {
            return TimersWidget::hasContent(*store, preferences);
        });
    m_registrations += registerOptions(*m_options, WidgetKind::timers, [store, prefs, analytics, clock, scheduler] {
        return new TimersOptions(*store, *prefs, *analytics, *clock, *scheduler, WidgetOptions::kTimersCustomMinutes);
    });

    // The tray menu works on copies: list turns each QuickTimer into a plain id, label and end
    // date at the moment it is called. The id is what addMinute and cancel later use to find the
    // timer in the store, so a menu entry never holds a pointer to a timer.
    MenuProviders::Timers menu;
    menu.list = [store] {
        QList<MenuProviders::Timer> timers;
        for (const QuickTimer& timer : store->timers())
            timers.append(MenuProviders::Timer {timer.id, timer.label(), timer.endDate});
        return timers;
    };
    menu.start = [store](int minutes) { store->start(minutes); };
    menu.addMinute = [store](const QUuid& id) { store->addMinute(id); };
    menu.cancel = [store](const QUuid& id) { store->cancel(id); };
    menu.askForCustom = [store, analytics] { TimerPresets::askForCustom(*store, *analytics); };
    m_registrations += context.menus.provide(&MenuProviders::timers, menu);
}

void MediaModule::start()
{
    // Each store is tested because start may find some unbuilt: all of them before registerWith,
    // or the clipboard's when no clipboard was supplied.
    if (m_nowPlaying)
        m_nowPlaying->start();
    if (m_timers)
        m_timers->startOnce();
    if (m_clipboard)
        m_clipboard->start();
    if (m_fileShelf)
        m_fileShelf->startOnce();
}

void MediaModule::stopping()
{
    if (m_clipboard)
        m_clipboard->stop();
}
