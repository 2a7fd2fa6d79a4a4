/*
 * Builds the settings window's content and routes each tab change and search hit through it. A
 * click, a pane's request or a chosen hit asks the tab state to select a tab, and its change
 * signal leads to showTab, which marks the sidebar row and puts a pane from the registry in the
 * detail area. Anchors go to the navigator after the tab has been selected. The view is built
 * without a pane; appear supplies the first one, so it has to run once the window shows.
 */
#include "Features/Settings/SettingsView.h"

#include "Features/Settings/SearchResultsList.h"
#include "Features/Settings/SettingsDetailArea.h"
#include "Features/Settings/SettingsSearchField.h"
#include "Features/Settings/SettingsSearchIndex.h"
#include "Features/Settings/SettingsSidebar.h"
#include "Features/Settings/SettingsTabState.h"
#include "Features/Settings/SidebarTabList.h"
#include "State/Analytics.h"
#include "State/PermissionsManager.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/SettingsNavigator.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/Settings/SettingsServices.h"

#include <QFrame>
#include <QHBoxLayout>

// Members initialise in the order the header declares them, and m_context relies on that: it takes
// the navigator by reference, so the navigator has to exist first. A pane's request through the
// context selects with false, while sidebar clicks and search hits pass true.
SettingsView::SettingsView(SettingsServices& services, const SettingsPaneRegistry& registry, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_registry(registry)
    , m_navigator(new SettingsNavigator(services.scheduler, this))
    , m_tabState(std::make_unique<SettingsTabState>(
          services.defaults, services.analytics, [&services] { services.permissions.refresh(); }))
    , m_context {services, *m_navigator, registry, [this](SettingsTab tab) { m_tabState->select(tab, false); }}
    , m_searchIndex(services.prefs.registry().rows())
    , m_sidebar(new SettingsSidebar)
    , m_detail(new SettingsDetailArea(*m_navigator, services.scheduler))
{
    setObjectName(QStringLiteral("settingsView"));
    setMinimumSize(900, 600);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_sidebar);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedWidth(1);
    layout->addWidget(divider);
    layout->addWidget(m_detail, 1);

    connect(m_tabState.get(), &SettingsTabState::tabChanged, this, &SettingsView::showTab);
    connect(m_sidebar, &SettingsSidebar::tabClicked, this, [this](SettingsTab tab) { m_tabState->select(tab, true); });
    connect(m_sidebar, &SettingsSidebar::entryChosen, this, &SettingsView::jump);
    connect(m_sidebar, &SettingsSidebar::submitted, this, &SettingsView::submitSearch);

    // Only what the registry holds is offered: a tab without a pane is
    // neither listed nor found, and names no tab when stored or asked for.
    m_tabState->setOffered([&registry](SettingsTab tab) { return registry.hasPane(tab); });
    // The list gets the address of the view's own index, the one submitSearch queries too. Both
    // filter by registry.offers, so Return cannot jump to an entry the list would refuse.
    m_sidebar->results()->setIndex(&m_searchIndex);
    m_sidebar->results()->setOffered([&registry](const SettingsSearchEntry& entry) { return registry.offers(entry); });
    m_sidebar->tabList()->setGroups(m_registry.offeredGroups());
    m_sidebar->tabList()->setCurrent(m_tabState->tab(), false);
    // The first pane is built when the window comes on screen, for the tab
    // it opens on.
}

// Left to the QWidget destructor, the detail area would go as a child, after m_context and
// m_tabState have been destroyed. Deleting it here keeps those members alive for it, and also
// takes it out of the child list, so it is not deleted twice.
SettingsView::~SettingsView()
{
    // Panes may still reach the navigator while they go.
    delete m_detail;
}

SettingsTab SettingsView::tab() const
{
    return m_tabState->tab();
}

// The search field holds the text; the view keeps no copy that could fall out of step.
QString SettingsView::query() const
{
    return m_sidebar->searchField()->text();
}

void SettingsView::setQuery(const QString& query)
{
    m_sidebar->searchField()->setText(query);
}

// Runs on the tab state's signal, and directly from appear when no pane is there yet.
void SettingsView::showTab(SettingsTab tab, bool animated)
{
    m_sidebar->tabList()->setCurrent(tab, animated);
    m_detail->setPane(m_registry.buildPane(tab, m_context), animated);
}

void SettingsView::appear()
{
    // Features register their panes before the window is first built, yet
    // one may come or go while the program runs.
    m_sidebar->tabList()->setGroups(m_registry.offeredGroups());
    // Asked before the check for a pane: if a tab change is signalled from this call, showTab has
    // already filled the detail area and no second pane is built.
    const std::optional<QString> anchor = m_tabState->appear();
    if (!m_detail->pane())
        showTab(m_tabState->tab(), false);
    // Comes last, so that the tab's pane is in place before its anchor is sought.
    if (anchor)
        m_navigator->jump(anchor);
}

void SettingsView::followStoredTab()
{
    if (const std::optional<QString> anchor = m_tabState->followStoredTab())
        m_navigator->jump(anchor);
}

// The tab is selected before the jump, because the anchor belongs to a pane of that tab.
void SettingsView::jump(const SettingsSearchEntry& entry)
{
    m_services.analytics.track(QStringLiteral("settings_search_used"), {{QStringLiteral("result"), entry.id}});
    m_tabState->select(entry.tab, true);
    m_navigator->jump(entry.anchor);
}

void SettingsView::submitSearch()
{
    const QList<SettingsSearchEntry> hits
        = m_searchIndex.search(query(), [this](const SettingsSearchEntry& entry) { return m_registry.offers(entry); });
    if (!hits.isEmpty())
        jump(hits.first());
}

void SettingsView::focusSearch()
{
    m_sidebar->searchField()->focusField();
}
