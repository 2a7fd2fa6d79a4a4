/*
 * Turns clicks on tray menu entries into changes of preferences, timers and windows. The
 * constructor fills a table from action names to member functions and installs the first menu;
 * each menuAboutToShow signal then installs a freshly built one. populate() lets MenuModel build
 * plain data, bind() gives the named entries a callback, and a click runs through perform() to the
 * method in the table. Arguments travel inside the chosen entry: a string or a QUuid in
 * representedObject, or minutes in tag. No menu state is kept here, so a changed setting shows
 * when the menu is next built.
 */
#include "Shell/MenuBarController.h"

#include "Core/NotificationNames.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "Platform/StatusItem.h"
#include "Platform/Updater.h"
#include "Shell/MenuModel.h"
#include "Shell/WindowOpener.h"
#include "State/Analytics.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/MenuProviders.h"

#include <QMetaType>
#include <QUuid>

namespace {

// Only a string is a usable represented object for the wallpaper actions.
std::optional<QString> stringObject(const MenuItem& sender)
{
    if (sender.representedObject.typeId() != QMetaType::QString)
        return std::nullopt;
    return sender.representedObject.toString();
}

// Demands a real QUuid and refuses even a string that spells one. Without the type test, toUuid()
// would turn an unsuitable value into a null id, and the timer methods would pass that on.
std::optional<QUuid> uuidObject(const MenuItem& sender)
{
    if (sender.representedObject.typeId() != QMetaType::QUuid)
        return std::nullopt;
    return sender.representedObject.toUuid();
}

} // namespace

MenuBarController::MenuBarController(AppState* state, StatusItem& statusItem, const Services& services, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_statusItem(statusItem)
    , m_services(services)
{
    using Self = MenuBarController;
    // Both helpers give member functions the one signature the table stores; this one drops the
    // sender for actions that need no argument.
    auto plain = [this](void (Self::*action)()) { return [this, action](const MenuItem&) { (this->*action)(); }; };
    auto withSender = [this](void (Self::*action)(const MenuItem&)) {
        return [this, action](const MenuItem& sender) { (this->*action)(sender); };
    };
    // Each named entry finds its method through this table. A new action needs its constant in
    // MenuModel and a row here, because perform() silently ignores a name it can't find.
    m_actions = {
        {MenuModel::pickWallpaperAction, withSender(&Self::pickWallpaper)},
        {MenuModel::pickCustomWallpaperAction, withSender(&Self::pickCustomWallpaper)},
        {MenuModel::openWallpaperSettingsAction, plain(&Self::openWallpaperSettings)},
        {MenuModel::toggleMotionAction, plain(&Self::toggleMotion)},
        {MenuModel::togglePetAction, plain(&Self::togglePet)},
        {MenuModel::startTimerAction, withSender(&Self::startTimer)},
        {MenuModel::startCustomTimerAction, plain(&Self::startCustomTimer)},
        {MenuModel::addTimerMinuteAction, withSender(&Self::addTimerMinute)},
        {MenuModel::cancelTimerAction, withSender(&Self::cancelTimer)},
        {MenuModel::showTimersWidgetAction, plain(&Self::showTimersWidget)},
        {MenuModel::editStickyNoteAction, plain(&Self::editStickyNote)},
        {MenuModel::showTourAction, plain(&Self::showTour)},
        {MenuModel::checkForUpdatesAction, plain(&Self::checkForUpdates)},
        {MenuModel::openSettingsAction, plain(&Self::openSettings)},
        {MenuModel::quitAction, plain(&Self::quit)},
    };

    // The bundled icons live in the static core library; this keeps them linked in.
    Q_INIT_RESOURCE(kivo);
    // The path points into the resource registered just above, so the image is set after it.
    m_statusItem.setImage(QStringLiteral(":/icons/tray.svg"), QStringLiteral("Kivo"), true);
    connect(&m_statusItem, &StatusItem::menuAboutToShow, this, &MenuBarController::menuNeedsUpdate);
    // This first build already calls the providers and reads the preferences, so the services must
    // be usable when the controller is constructed.
    m_statusItem.setMenu(populate());

    // A note without a string under "tab" leaves the stored tab as it is and still opens the
    // window.
    m_services.notifications.observe(NotificationNames::zeltOpenSettingsTab, this, [this](const Notification& note) {
        const QVariant tab = note.userInfo.value(QStringLiteral("tab"));
        if (tab.typeId() == QMetaType::QString)
            SettingsTabState::storedTabRow.write(m_services.defaults, tab.toString());
        openSettings();
    });
}

void MenuBarController::menuNeedsUpdate()
{
    m_statusItem.setMenu(populate());
}

QList<MenuItem> MenuBarController::populate()
{
    // The model holds only references to the services and lives for this one call; the items it
    // returns are what remains.
    const MenuModel model(m_services.preferences, m_services.defaults, m_services.providers);
    QList<MenuItem> items = model.build(m_state.data(), m_services.clock.now());
    bind(items);
    if (m_services.notices) {
        // Entries without an action show as plain, greyed text.
        QList<MenuItem> notices;
        for (const QString& notice : m_services.notices()) {
            MenuItem line;
            line.title = notice;
            notices << line;
        }
        // The separator comes only with notices. Two notices give two grey lines, a separator and
        // then the usual menu; none leave the menu unchanged.
        if (!notices.isEmpty())
            items = notices + QList<MenuItem> {MenuItem::separator()} + items;
    }
    return items;
}

// Walks the entries and, by recursion, their submenus, and changes them in place. Only entries
// with an action name and no callback are bound, so entries from the providers keep the action
// they brought, and headings stay without one.
void MenuBarController::bind(QList<MenuItem>& items)
{
    for (MenuItem& item : items) {
        if (!item.actionName.isEmpty() && !item.action) {
            // Copies of the entry can outlive the controller inside the tray menu. The QPointer
            // turns null when the controller is destroyed, and a late click then does nothing.
            QPointer<MenuBarController> self(this);
            item.action = [self](const MenuItem& sender) {
                if (self)
                    self->perform(sender);
            };
        }
        bind(item.submenu);
    }
}

void MenuBarController::perform(const MenuItem& sender)
{
    const auto action = m_actions.constFind(sender.actionName);
    if (action != m_actions.constEnd())
        (*action)(sender);
}

void MenuBarController::openSettings()
{
    m_services.analytics.track(QStringLiteral("settings_opened"));
    m_services.windows.showSettingsWindow();
}

// Expects the raw value that wallpaperSubmenu() stored in the entry. A value that isn't a string
// or names no known scene changes nothing and sends no event.
void MenuBarController::pickWallpaper(const MenuItem& sender)
{
    const std::optional<QString> raw = stringObject(sender);
    if (!raw)
        return;
    const std::optional<LiveWallpaperID> scene = fromRawValue<LiveWallpaperID>(*raw);
    if (!scene)
        return;
    m_services.preferences.setLiveWallpaper(*scene);
    // The mode must change too: with a custom wallpaper active, storing the scene alone would
    // leave the mode at custom and the scene unchecked in the menu.
    m_services.preferences.setBackgroundMode(BackgroundMode::live);
    m_services.analytics.track(QStringLiteral("wallpaper_picked"),
        {{QStringLiteral("wallpaper"), *raw}, {QStringLiteral("from"), QStringLiteral("menu")}});
}

void MenuBarController::pickCustomWallpaper(const MenuItem& sender)
{
    const std::optional<QString> id = stringObject(sender);
    if (!id)
        return;
    m_services.preferences.setCustomWallpaperID(*id);
    m_services.preferences.setBackgroundMode(BackgroundMode::custom);
}

void MenuBarController::openWallpaperSettings()
{
    // Takes the same route as a request from elsewhere: the observer set up in the constructor
    // stores the tab and then opens the settings window.
    m_services.notifications.post(
        NotificationNames::zeltOpenSettingsTab, {{QStringLiteral("tab"), QStringLiteral("wallpaper")}});
}

void MenuBarController::toggleMotion()
{
    m_services.preferences.setLiveWallpaperMotion(!m_services.preferences.liveWallpaperMotion());
}

void MenuBarController::togglePet()
{
    // Computed once before the write, so the event reports the new state: a pet that was off is
    // stored as on and sent as "yes".
    const bool enabled = !m_services.preferences.petEnabled();
    m_services.preferences.setPetEnabled(enabled);
    m_services.analytics.track(QStringLiteral("pet_toggled"),
        {{QStringLiteral("enabled"), enabled ? QStringLiteral("yes") : QStringLiteral("no")}});
}

// The preset's minutes arrive in tag, so "25 min" starts with 25. The maxTimers limit is applied
// in MenuModel, which leaves the action name off the presets once it is reached.
void MenuBarController::startTimer(const MenuItem& sender)
{
    if (!m_services.providers.timers || !m_services.providers.timers->start)
        return;
    m_services.providers.timers->start(sender.tag);
    m_services.analytics.track(QStringLiteral("timer_started"),
        {{QStringLiteral("minutes"), QString::number(sender.tag)}, {QStringLiteral("from"), QStringLiteral("menu")}});
}

void MenuBarController::startCustomTimer()
{
    if (m_services.providers.timers && m_services.providers.timers->askForCustom)
        m_services.providers.timers->askForCustom();
}

void MenuBarController::addTimerMinute(const MenuItem& sender)
{
    // The id was put into the entry by timerMenuItem(). The provider and its function are
    // optional, so both are tested before the call.
    const std::optional<QUuid> id = uuidObject(sender);
    if (id && m_services.providers.timers && m_services.providers.timers->addMinute)
        m_services.providers.timers->addMinute(*id);
}

void MenuBarController::cancelTimer(const MenuItem& sender)
{
    const std::optional<QUuid> id = uuidObject(sender);
    if (id && m_services.providers.timers && m_services.providers.timers->cancel)
        m_services.providers.timers->cancel(*id);
}

void MenuBarController::showTimersWidget()
{
    // Once the placement is no longer off, the next build leaves out the entry that led here.
    m_services.preferences.set(WidgetKind::timers, WidgetPlacement::always);
}

void MenuBarController::editStickyNote()
{
    // One event-loop turn later, so the menu has closed before the editor
    // window takes the focus.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Tested when the queued call runs, not when it is queued. As the call is bound to
            // this object, Qt drops it if the controller is destroyed first.
            if (m_services.providers.showStickyNoteEditor)
                m_services.providers.showStickyNoteEditor();
        },
        Qt::QueuedConnection);
}

void MenuBarController::showTour()
{
    m_services.notifications.post(NotificationNames::zeltShowTour);
}

void MenuBarController::checkForUpdates()
{
    m_services.updater.checkForUpdates();
}

void MenuBarController::quit()
{
    // The totals are saved before the shutdown is requested, while the services are still in use.
    if (m_services.persistTodayTotals)
        m_services.persistTodayTotals();
    m_services.windows.terminate();
}
