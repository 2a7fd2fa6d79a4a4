/*
 * Keeps builders rather than widgets: features put in functions keyed by tab or by anchor, and the
 * window calls them with a context whenever it needs a fresh pane or card. What is registered at
 * that moment also decides which sidebar groups and search entries are offered, so nothing has to
 * be refreshed when a feature comes or goes. The handles returned by the registering calls capture
 * this registry, which therefore has to outlive them.
 */
#include "Surface/Settings/SettingsPaneRegistry.h"

#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsAnchors.h"
#include "Surface/Settings/SettingsText.h"

#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <iterator>

Registration SettingsPaneRegistry::registerPane(SettingsTab tab, PaneBuilder builder)
{
    // An empty builder clears the tab and yields an empty handle, so the table never holds a
    // function that cannot be called.
    if (!builder) {
        m_panes.remove(tab);
        return {};
    }
    m_panes.insert(tab, std::move(builder));
    // Removal goes by tab, whichever builder is stored there by then.
    return Registration([this, tab] { m_panes.remove(tab); });
}

void SettingsPaneRegistry::unregisterPane(SettingsTab tab)
{
    m_panes.remove(tab);
}

bool SettingsPaneRegistry::hasPane(SettingsTab tab) const
{
    return m_panes.contains(tab);
}

std::vector<SettingsTabs::Group> SettingsPaneRegistry::offeredGroups() const
{
    std::vector<SettingsTabs::Group> groups;
    for (const SettingsTabs::Group& group : SettingsTabs::groups()) {
        // The copy starts with the title alone and takes the tabs in their original order: a group
        // of three with one pane missing comes out with two.
        SettingsTabs::Group offered {group.title, {}};
        std::copy_if(group.tabs.begin(), group.tabs.end(), std::back_inserter(offered.tabs),
            [this](SettingsTab tab) { return hasPane(tab); });
        if (!offered.tabs.empty())
            groups.push_back(std::move(offered));
    }
    return groups;
}

bool SettingsPaneRegistry::offers(const SettingsSearchEntry& entry) const
{
    if (!hasPane(entry.tab))
        return false;
    // An entry without an anchor, or with an ordinary one such as "perm.location", needs only its
    // pane. "perm.photoFolders" is a feature card's anchor, so it needs the registered card as
    // well.
    return !entry.anchor || !featureCardAnchors().contains(*entry.anchor) || hasCard(*entry.anchor);
}

QWidget* SettingsPaneRegistry::buildPane(SettingsTab tab, const SettingsPaneContext& context) const
{
    if (const auto it = m_panes.constFind(tab); it != m_panes.constEnd()) {
        // A builder that returns null falls through to the placeholder below, which is what keeps
        // the result from ever being null.
        if (QWidget* pane = (*it)(context))
            return pane;
    }
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("unavailablePane"));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new PaneHeader(paneTitle(tab), paneSubtitle(tab)));
    auto* line = new SettingsText(unavailableText(), 13, QFont::Normal, SettingsStyle::Tone::secondary);
    line->setWrapping(true);
    layout->addWidget(line);
    return pane;
}

Registration SettingsPaneRegistry::registerCard(const QString& anchor, CardBuilder builder)
{
    // As with panes, an empty builder removes the entry instead of storing it.
    if (!builder) {
        m_cards.remove(anchor);
        return {};
    }
    m_cards.insert(anchor, std::move(builder));
    return Registration([this, anchor] { m_cards.remove(anchor); });
}

bool SettingsPaneRegistry::hasCard(const QString& anchor) const
{
    return m_cards.contains(anchor);
}

QWidget* SettingsPaneRegistry::buildCard(const QString& anchor, const SettingsPaneContext& context) const
{
    const auto it = m_cards.constFind(anchor);
    // Null means either that nobody registered the card or that its builder declined, so the
    // caller has to check before placing it.
    return it != m_cards.constEnd() ? (*it)(context) : nullptr;
}

Registration SettingsPaneRegistry::setConnectionHint(ConnectionHint hint)
{
    // There is a single slot: a later hint replaces the earlier one, and an empty function
    // switches hints off.
    m_connectionHint = std::move(hint);
    return Registration([this] { m_connectionHint = {}; });
}

bool SettingsPaneRegistry::needsConnectionHint(WidgetKind kind) const
{
    // The slot is tested first because calling an empty std::function throws.
    return m_connectionHint && m_connectionHint(kind);
}

Registration SettingsPaneRegistry::setPlacementRow(PlacementRowBuilder builder)
{
    m_placementRow = std::move(builder);
    return Registration([this] { m_placementRow = {}; });
}

QWidget* SettingsPaneRegistry::buildPlacementRow(WidgetKind kind, const SettingsPaneContext& context) const
{
    // Null until a builder is set, and also whenever the builder itself returns null.
    return m_placementRow ? m_placementRow(kind, context) : nullptr;
}

QStringList SettingsPaneRegistry::anchorsToCome(SettingsTab tab)
{
    namespace A = SettingsAnchors;
    switch (tab) {
    case SettingsTab::wallpaper:
        return {A::wallpaperNow, A::wallpaperAdaptive, A::wallpaperCustom, A::wallpaperOther, A::wallpaperBacking,
            A::wallpaperGallery};
    case SettingsTab::pet:
        return {A::petEnable, A::petAnimal, A::petStyle, A::petSize, A::petDisplays};
    case SettingsTab::wellbeing:
        return {A::wellbeingFocus, A::wellbeingBreaks, A::wellbeingWater, A::wellbeingScreenTime, A::wellbeingBedtime,
            A::wellbeingCheckIn, A::wellbeingBreathe};
    // These tabs are spelled out instead of using a default, so a compiler that checks switches
    // can point out a newly added tab.
    case SettingsTab::display:
    case SettingsTab::integrations:
    case SettingsTab::general:
    case SettingsTab::permissions:
    case SettingsTab::about:
        break;
    }
    return {};
}

// offers() reads this list too: an anchor added here hides its search entry until a card is
// registered under the same string.
QStringList SettingsPaneRegistry::featureCardAnchors()
{
    // The persona presets of the onboarding feature and the photo folders of
    // the connected features.
    return {SettingsAnchors::widgetsPersona, SettingsAnchors::permPhotoFolders};
}

QString SettingsPaneRegistry::paneTitle(SettingsTab tab)
{
    return SettingsTabs::title(tab);
}

QString SettingsPaneRegistry::paneSubtitle(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::display:
        return QStringLiteral("Choose what you see and where: on your desktop, tucked into the notch, or hidden.");
    case SettingsTab::wallpaper:
        return QStringLiteral("What sits behind your widgets.");
    case SettingsTab::pet:
        return QStringLiteral("A small companion that lives along the bottom of your wallpaper.");
    case SettingsTab::wellbeing:
        return QStringLiteral("Gentle nudges for focus, breaks, water and rest. Everything stays on your computer.");
    case SettingsTab::integrations:
        return QStringLiteral(
            "Connect with your own API keys. Kivo calls each service directly from your computer, with no middleman.");
    case SettingsTab::general:
        return QStringLiteral("How Kivo starts, shows time and numbers, and where it appears.");
    case SettingsTab::permissions:
        return QStringLiteral(
            "All optional. Deny everything and Kivo still works; each one just unlocks a little more.");
    case SettingsTab::about:
        return QStringLiteral("The wallpaper that reflects your day.");
    }
    // Reached only by a value that has no case above; the header then gets an empty subtitle.
    return QString();
}

QString SettingsPaneRegistry::unavailableText()
{
    return QStringLiteral("This section is not available yet.");
}
