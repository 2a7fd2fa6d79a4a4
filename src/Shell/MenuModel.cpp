/*
 * Builds the tray menu as a list of plain entries from the preferences, the sticky note text and
 * the optional provider callbacks. build() sets the order of the sections and gets two of them
 * from wallpaperSubmenu() and timerMenuItem(). Entries name their action and carry its argument as
 * data, which the menu's owner later reads back, so the types stored here must match the ones it
 * tests for. A provider that isn't set leaves its section out or its list empty.
 */
#include "Shell/MenuModel.h"

#include "Platform/Defaults.h"
#include "State/PreferencesStore.h"
#include "Surface/MenuProviders.h"

namespace {

const QChar ellipsis(0x2026);

// Without an action name the result is a heading, a plain line or the parent of a submenu.
MenuItem entry(const QString& title, const QString& actionName = QString())
{
    MenuItem item;
    item.title = title;
    item.actionName = actionName;
    return item;
}

} // namespace

MenuModel::MenuModel(const PreferencesStore& preferences, const Defaults& defaults, const MenuProviders& providers)
    : m_preferences(preferences)
    , m_defaults(defaults)
    , m_providers(providers)
{
}

QString MenuModel::remainingText(qint64 millisecondsLeft)
{
    // Adding 999 before the division rounds up, so a running timer doesn't show 0s in its last
    // second: 1 ms gives 1s, and 59001 ms gives 60 seconds, shown as "1m 0s left". Zero and
    // negative values give "0s left".
    const qint64 seconds = millisecondsLeft <= 0 ? 0 : (millisecondsLeft + 999) / 1000;
    if (seconds < 60)
        return QStringLiteral("%1s left").arg(seconds);
    return QStringLiteral("%1m %2s left").arg(seconds / 60).arg(seconds % 60);
}

QString MenuModel::presetTitle(int minutes)
{
    // Only exactly 60 gets the hour wording; 45 gives "45 min", and a preset of 90 would give "90
    // min".
    return minutes == 60 ? QStringLiteral("1 hour") : QStringLiteral("%1 min").arg(minutes);
}

QList<MenuItem> MenuModel::build(AppState* state, const QDateTime& now) const
{
    QList<MenuItem> items;
    items.append(entry(QStringLiteral("Kivo")));
    items.append(MenuItem::separator());

    MenuItem wallpaper = entry(QStringLiteral("Wallpaper"));
    wallpaper.symbol = QStringLiteral("photo.on.rectangle.angled");
    wallpaper.submenu = wallpaperSubmenu();
    items.append(wallpaper);

    // The whole entry depends on the timers provider; an empty timer list still shows it, with the
    // presets to start one.
    if (m_providers.timers)
        items.append(timerMenuItem(now));

    if (m_providers.showStickyNoteEditor) {
        // Only the wording depends on the text; both forms carry the same action. A note of
        // nothing but spaces counts as written.
        const bool empty = EverydaySettings::stickyText.read(m_defaults).isEmpty();
        MenuItem sticky = entry(
            empty ? QStringLiteral("Write a sticky note") + ellipsis : QStringLiteral("Edit sticky note") + ellipsis,
            editStickyNoteAction);
        sticky.symbol = QStringLiteral("note.text");
        items.append(sticky);
    }

    if (m_providers.wellbeingItems) {
        const QList<MenuItem> wellbeing = m_providers.wellbeingItems();
        items.append(wellbeing);
        // Tested on the returned list, so a provider with nothing to show adds no stray separator
        // before the pet entry.
        if (!wellbeing.isEmpty())
            items.append(MenuItem::separator());
    }

    MenuItem pet = entry(QStringLiteral("Desktop Pet"), togglePetAction);
    pet.symbol = QStringLiteral("pawprint");
    pet.checked = m_preferences.petEnabled();
    items.append(pet);
    items.append(MenuItem::separator());

    // These entries get no separator after them here; the settings entry follows directly.
    if (m_providers.connectedItems)
        items.append(m_providers.connectedItems(state));

    MenuItem settings = entry(QStringLiteral("Settings & Permissions") + ellipsis, openSettingsAction);
    settings.keyEquivalent = QStringLiteral(",");
    items.append(settings);
    items.append(entry(QStringLiteral("Take the tour") + ellipsis, showTourAction));
    items.append(entry(QStringLiteral("Check for Updates") + ellipsis, checkForUpdatesAction));
    items.append(MenuItem::separator());
    // Weather, integrations and feeds do reach web services, so the note
    // promises only what holds: what Kivo samples of the user's activity.
    items.append(entry(QStringLiteral("Your activity stays on your computer")));
    items.append(MenuItem::separator());
    MenuItem quit = entry(QStringLiteral("Quit Kivo"), quitAction);
    quit.keyEquivalent = QStringLiteral("q");
    items.append(quit);
    return items;
}

QList<MenuItem> MenuModel::wallpaperSubmenu() const
{
    QList<MenuItem> items;
    // Read once for all check marks. A scene needs live mode and a library item needs custom mode,
    // so the two groups never show a check mark together.
    const BackgroundMode mode = m_preferences.backgroundMode();
    for (const LiveWallpaperID scene : allCasesOf<LiveWallpaperID>()) {
        MenuItem item = entry(title(scene), pickWallpaperAction);
        // Stored as the raw string, which pickWallpaper() turns back into the scene.
        item.representedObject = rawValue(scene);
        item.checked = mode == BackgroundMode::live && m_preferences.liveWallpaper() == scene;
        items.append(item);
    }

    const QList<MenuProviders::CustomWallpaper> library
        = m_providers.customWallpapers ? m_providers.customWallpapers() : QList<MenuProviders::CustomWallpaper>();
    if (!library.isEmpty()) {
        items.append(MenuItem::separator());
        items.append(entry(QStringLiteral("Yours")));
        const std::optional<QString> chosen = m_preferences.customWallpaperID();
        for (const MenuProviders::CustomWallpaper& wallpaper : library) {
            MenuItem item = entry(wallpaper.name, pickCustomWallpaperAction);
            item.representedObject = wallpaper.id;
            // chosen is optional; when no custom wallpaper has been picked it compares unequal to
            // each id, and no item is checked.
            item.checked = mode == BackgroundMode::custom && chosen == wallpaper.id;
            items.append(item);
        }
    }

    items.append(MenuItem::separator());
    items.append(entry(QStringLiteral("Create your own with AI") + ellipsis, openWallpaperSettingsAction));
    items.append(MenuItem::separator());
    MenuItem motion = entry(QStringLiteral("Motion"), toggleMotionAction);
    motion.checked = m_preferences.liveWallpaperMotion();
    items.append(motion);
    return items;
}

MenuItem MenuModel::timerMenuItem(const QDateTime& now) const
{
    // Fetched once, so the count in the title, the entries and the limit below all describe the
    // same moment.
    const QList<MenuProviders::Timer> timers
        = m_providers.timers && m_providers.timers->list ? m_providers.timers->list() : QList<MenuProviders::Timer>();

    MenuItem timerItem
        = entry(timers.isEmpty() ? QStringLiteral("Timer") : QStringLiteral("Timer (%1 running)").arg(timers.size()));
    timerItem.symbol = QStringLiteral("timer");

    QList<MenuItem>& submenu = timerItem.submenu;
    for (const MenuProviders::Timer& timer : timers) {
        // This entry has no action of its own; it opens the two below. An end date already past
        // gives a negative difference, which remainingText() shows as "0s left".
        MenuItem item = entry(timer.label + QStringLiteral(" timer, ") + remainingText(now.msecsTo(timer.endDate)));
        MenuItem addMinute = entry(QStringLiteral("Add a minute"), addTimerMinuteAction);
        // Wrapped as a QUuid, not as text, because the controller accepts only that type for timer
        // actions.
        addMinute.representedObject = QVariant::fromValue(timer.id);
        MenuItem cancel = entry(QStringLiteral("Cancel"), cancelTimerAction);
        cancel.representedObject = QVariant::fromValue(timer.id);
        item.submenu = {addMinute, cancel};
        submenu.append(item);
    }
    if (!timers.isEmpty())
        submenu.append(MenuItem::separator());

    submenu.append(entry(QStringLiteral("Start a timer")));
    // With 4 timers running the presets still work; with 5 they stay visible but get an empty
    // action name, so they are never bound and can't start a sixth.
    const bool canStart = timers.size() < maxTimers;
    for (const int minutes : timerPresets) {
        MenuItem preset = entry(presetTitle(minutes), canStart ? startTimerAction : QString());
        // The minutes travel in tag and reach the provider's start function from there.
        preset.tag = minutes;
        preset.indentationLevel = 1;
        submenu.append(preset);
    }
    MenuItem custom = entry(QStringLiteral("Custom") + ellipsis, canStart ? startCustomTimerAction : QString());
    custom.indentationLevel = 1;
    submenu.append(custom);

    // Offered only while the timers widget is off; with another placement there is nothing to turn
    // on.
    if (m_preferences.placement(WidgetKind::timers) == WidgetPlacement::off) {
        submenu.append(MenuItem::separator());
        submenu.append(entry(QStringLiteral("Show timers on the desktop"), showTimersWidgetAction));
    }
    return timerItem;
}
