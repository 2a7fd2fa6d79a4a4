/*
 * Translates a stored or requested text into a settings tab and keeps the shown tab, the stored
 * text and the analytics event in step. appear() and followStoredTab() both read the store through
 * storedTarget() and hand the tab to select(), where the shown tab is changed. They return the
 * anchor separately, so the caller has to do the jump.
 */
#include "Features/Settings/SettingsTabState.h"

#include "Platform/Defaults.h"
#include "State/Analytics.h"
#include "State/Setting.h"
#include "Surface/Settings/SettingsAnchors.h"

#include <QHash>

std::optional<SettingsTabState::Target> SettingsTabState::resolve(const QString& request)
{
    if (const std::optional<SettingsTab> tab = fromRawValue<SettingsTab>(request))
        return Target {*tab, std::nullopt};
    // The permission pages that settings links name (SystemSettingsLinks).
    static const QHash<QString, QString> permissionPages = {
        {QStringLiteral("privacy"), SettingsAnchors::permHelp},
        {QStringLiteral("privacy-accessibility"), SettingsAnchors::permAccessibility},
        {QStringLiteral("privacy-location"), SettingsAnchors::permLocation},
        {QStringLiteral("privacy-calendars"), SettingsAnchors::permCalendar},
        {QStringLiteral("privacy-reminders"), SettingsAnchors::permReminders},
    };
    if (const auto it = permissionPages.constFind(request); it != permissionPages.constEnd())
        return Target {SettingsTab::permissions, *it};
    return std::nullopt;
}

// The defaults and analytics are held by reference and must outlive this object.
SettingsTabState::SettingsTabState(
    Defaults& defaults, Analytics& analytics, std::function<void()> refreshPermissions, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_analytics(analytics)
    , m_refreshPermissions(std::move(refreshPermissions))
{
}

QString SettingsTabState::storedTab() const
{
    return storedTabRow.read(m_defaults);
}

std::optional<SettingsTabState::Target> SettingsTabState::storedTarget()
{
    const QString stored = storedTab();
    std::optional<Target> target = resolve(stored);
    // Checked before the rewrite below, so a request for a tab that is not offered stays in the
    // store as it was.
    if (target && m_offered && !m_offered(target->tab))
        return std::nullopt;
    // A permission page is remembered as the tab it opens, so the next
    // launch opens that tab rather than falling back to the first.
    if (target && target->anchor && stored != rawValue(target->tab))
        storedTabRow.write(m_defaults, rawValue(target->tab));
    return target;
}

std::optional<QString> SettingsTabState::appear()
{
    if (m_refreshPermissions)
        m_refreshPermissions();
    const std::optional<Target> target = storedTarget();
    // On a first opening with nothing stored this selects display, which is already current, so no
    // event or signal follows.
    select(target ? target->tab : SettingsTab::display, false);
    return target ? target->anchor : std::nullopt;
}

std::optional<QString> SettingsTabState::followStoredTab()
{
    const std::optional<Target> target = storedTarget();
    // Unlike appear(), an unusable text leaves the current tab alone.
    if (!target)
        return std::nullopt;
    select(target->tab, true);
    return target->anchor;
}

void SettingsTabState::select(SettingsTab tab, bool animated)
{
    if (tab == m_tab)
        return;
    // Set before the write and the signal, so a listener that calls back in with the same tab
    // returns early.
    m_tab = tab;
    const QString raw = rawValue(tab);
    storedTabRow.write(m_defaults, raw);
    m_analytics.track(QStringLiteral("settings_tab_viewed"), {{QStringLiteral("tab"), raw}});
    Q_EMIT tabChanged(tab, animated);
}
