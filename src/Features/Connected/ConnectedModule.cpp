/*
 * Brings the stocks, sports, photo memories and day card features into the app. registerWith
 * builds the feeds and stores and hands factories for widgets, option panels and menu items to the
 * context's registries. start then sets the stores going and subscribes to preference changes and
 * system wake, both of which end in refreshAll. stopping drops those subscriptions and the day
 * card window but keeps the stores. The factories hold plain pointers to objects this module owns,
 * so they may be used only while it lives.
 */
#include "Features/Connected/ConnectedModule.h"

#include "Core/NotificationNames.h"
#include "Features/Connected/DayCardData.h"
#include "Features/Connected/DayCardWindow.h"
#include "Features/Connected/MemoriesStore.h"
#include "Features/Connected/MemoriesWidget.h"
#include "Features/Connected/PhotoFolders.h"
#include "Features/Connected/PhotoFoldersCard.h"
#include "Features/Connected/SportsFeed.h"
#include "Features/Connected/SportsOptions.h"
#include "Features/Connected/SportsStore.h"
#include "Features/Connected/SportsWidget.h"
#include "Features/Connected/StocksFeed.h"
#include "Features/Connected/StocksOptions.h"
#include "Features/Connected/StocksStore.h"
#include "Features/Connected/StocksWidget.h"
#include "Features/Connected/TeamLogoCache.h"
#include "Platform/Coalescer.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "Platform/WakeNotifier.h"
#include "State/Analytics.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/FeatureContext.h"
#include "Surface/MenuProviders.h"
#include "Surface/Settings/SettingsAnchors.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/WidgetOptions.h"
#include "Surface/WidgetViewFactory.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

ConnectedModule::ConnectedModule(Services services)
    : m_services(std::move(services))
{
}

ConnectedModule::~ConnectedModule()
{
    // The panel factories point at this module's stores and feed, so they are taken out here,
    // before the members are destroyed. The context is null if registerWith never ran; otherwise
    // it must still exist at this point.
    if (m_context) {
        m_context->panes.options().unregisterPanel(WidgetKind::stocks);
        m_context->panes.options().unregisterPanel(WidgetKind::sports);
    }
}

void ConnectedModule::registerWith(FeatureContext& context)
{
    // Only the address is kept, so the context has to outlive this module.
    m_context = &context;
    // Feeds come first, because the stores below are constructed from them.
    m_stocksFeed = std::make_unique<StocksFeed>(m_services.endpoints, context.clock);
    m_sportsFeed = std::make_unique<SportsFeed>(m_services.endpoints);
    m_stocks = std::make_unique<StocksStore>(
        context.defaults, context.center, context.prefs, context.scheduler, context.clock, *m_stocksFeed);
    m_sports = std::make_unique<SportsStore>(context.defaults, context.center, context.prefs, context.scheduler,
        context.clock, *m_sportsFeed, context.analytics);
    m_logos = std::make_unique<TeamLogoCache>(m_services.endpoints, m_services.logoFolder);

    // The lambdas below capture these pointers by value; capturing the unique_ptrs would tie them
    // to this function's scope or move ownership away.
    StocksStore* stocks = m_stocks.get();
    SportsStore* sports = m_sports.get();
    TeamLogoCache* logos = m_logos.get();
    Clock* clock = &context.clock;
    PreferencesStore* prefs = &context.prefs;
    m_registrations += context.views.registerKind(
        WidgetKind::stocks,
        [stocks, clock](
            const WidgetViewContext& view) { return new StocksWidget(view.palette, view.inNotch, *stocks, *clock); },
        [stocks](const AppState&, const PreferencesStore&) { return StocksWidget::hasContent(*stocks); });
    m_registrations += context.views.registerKind(
        WidgetKind::sports,
        [sports, logos, clock, prefs](const WidgetViewContext& view) {
            // The clock format is passed as a function, so each call reads the current preference
            // and not the one from when the widget was made.
            return new SportsWidget(
                view.palette, view.inNotch, *sports, *logos, *clock, [prefs] { return prefs->use24HourClock(); });
        },
        [sports](const AppState&, const PreferencesStore&) { return sports->hasContent(); });

    const StocksFeed* stocksFeed = m_stocksFeed.get();
    Scheduler* scheduler = &context.scheduler;
    Analytics* analytics = &context.analytics;
    m_registrations
        += registerOptions(context.panes.options(), WidgetKind::stocks, [stocks, stocksFeed, scheduler, analytics] {
               return new StocksOptions(*stocks, *stocksFeed, *scheduler, *analytics);
           });
    m_registrations += registerOptions(
        context.panes.options(), WidgetKind::sports, [sports, logos] { return new SportsOptions(*sports, *logos); });

    registerMemories(context);

    // The provider runs with the state it is given and builds fresh items, ending in a separator
    // that sets them off from what follows.
    m_registrations += context.menus.provide(&MenuProviders::connectedItems, [this](AppState* state) {
        MenuItem share;
        share.title = QStringLiteral("Share my day\u2026");
        share.symbol = QStringLiteral("square.and.arrow.up");
        // The state may be destroyed between building the menu and choosing the item; the QPointer
        // then turns null and the action does nothing. It serves as that check alone, as the
        // card's data comes from m_context->state.
        QPointer<AppState> model(state);
        share.action = [this, model](const MenuItem&) {
            if (!model)
                return;
            showDayCard();
            m_context->analytics.track(QStringLiteral("day_card_opened"));
        };
        return QList<MenuItem> {share, MenuItem::separator()};
    });
}

void ConnectedModule::start()
{
    // Without registerWith there are no stores to start.
    if (!m_context)
        return;
    m_stocks->start();
    m_sports->start();
    if (m_memories)
        m_memories->start();

    // However many settings one action writes, the stores are asked once.
    m_observers = std::make_unique<QObject>();
    // The observer below captures this object's plain pointer, so m_refresh must not be replaced
    // while that observer can still be called.
    m_refresh = std::make_unique<Coalescer>([this] { refreshAll(); });
    Coalescer* refresh = m_refresh.get();
    m_context->center.observe(NotificationNames::zeltPreferencesChanged, m_observers.get(),
        [refresh](const Notification&) { refresh->trigger(); });
    // A wake refreshes directly, without going through the Coalescer. With m_observers as the
    // connection's context object, Qt disconnects it when that object is destroyed.
    if (m_services.wake)
        QObject::connect(m_services.wake, &WakeNotifier::didWake, m_observers.get(), [this] { refreshAll(); });
}

void ConnectedModule::stopping()
{
    // Ends the wake connection, whose context object this is. The stores and registrations stay,
    // and a later start() makes a new observer.
    m_observers.reset();
    m_dayCard.reset();
}

// Shared by the preference and wake paths; it tells the stores that preferences changed even when
// the cause was a wake.
void ConnectedModule::refreshAll()
{
    m_stocks->preferencesChanged();
    m_sports->preferencesChanged();
    if (m_memories)
        m_memories->preferencesChanged();
}

void ConnectedModule::registerMemories(FeatureContext& context)
{
    // Without a photo service the feature is left out whole: no settings card, no widget kind, and
    // m_memories stays null, which start() and refreshAll() check for.
    if (!m_services.photos)
        return;
    m_photoFolders = std::make_unique<PhotoFolders>(context.defaults, m_services.picturesFolder);
    PhotoFolders* folders = m_photoFolders.get();
    // The folder list is passed as a function, so a folder added later is seen at the next call.
    // Questions about access are routed to askPhotoAccess, which answers through the callback.
    MemoriesStore::Services services {*m_services.photos, [folders] { return folders->all(); },
        [this](std::function<void(bool)> answer) { askPhotoAccess(std::move(answer)); }, m_services.placeName};
    m_memories = std::make_unique<MemoriesStore>(
        context.defaults, context.prefs, context.scheduler, context.clock, context.analytics, std::move(services));
    MemoriesStore* memories = m_memories.get();
    // With both ends being QObjects, the connection ends as soon as either is destroyed.
    QObject::connect(folders, &PhotoFolders::changed, memories, &MemoriesStore::foldersChanged);
    // The permissions tab lists what Kivo may read; the photo folders are
    // one of those things.
    m_registrations += context.panes.registerCard(
        SettingsAnchors::permPhotoFolders, [folders, memories](const SettingsPaneContext&) -> QWidget* {
            return new PhotoFoldersCard(*folders, memories);
        });
    m_registrations += context.views.registerKind(
        WidgetKind::memories,
        [memories](const WidgetViewContext& view) { return new MemoriesWidget(view.palette, view.inNotch, *memories); },
        [memories](
            const AppState&, const PreferencesStore& prefs) { return MemoriesWidget::hasContent(*memories, prefs); });
}

void ConnectedModule::askPhotoAccess(std::function<void(bool)> answer)
{
    // Not modal: the desktop keeps running while the question waits.
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Photo memories"),
        QStringLiteral("Kivo can show a photo you took on this day in past years. It reads the dates, places and "
                       "ratings of the pictures in your Pictures folder, on this computer only."));
    // The box has no parent to delete it, so it has to delete itself once closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* allow = box->addButton(QStringLiteral("Allow"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Don't Allow"), QMessageBox::RejectRole);
    // Comparing the clicked button with allow means consent needs that very button; declining or
    // dismissing the box answers false.
    QObject::connect(box, &QMessageBox::finished, box, [box, allow, answer] { answer(box->clickedButton() == allow); });
    // open() returns at once, so the answer arrives later, through finished.
    box->open();
}

// Null until the card is first shown, and again after stopping(); the module keeps ownership.
DayCardWindow* ConnectedModule::dayCardWindow() const
{
    return m_dayCard.get();
}

void ConnectedModule::showDayCard()
{
    if (!m_context)
        return;
    // The window is made on first use and reused for later requests; after stopping() the next
    // request makes a new one.
    if (!m_dayCard) {
        PreferencesStore* prefs = &m_context->prefs;
        m_dayCard = std::make_unique<DayCardWindow>(DayCardWindow::Services {m_context->analytics, m_context->scheduler,
            [prefs] { return FramingSettings::from(*prefs); }, m_services.clipboard, m_services.share});
    }
    const Palette palette = m_services.palette ? m_services.palette() : Palette::sceneStandIn();
    // Captured anew for each request, so a reused window is given the state, preferences and
    // palette of that moment.
    m_dayCard->present(DayCardData::capture(m_context->state, m_context->prefs, palette));
}
