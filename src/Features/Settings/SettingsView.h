#pragma once

#include "Features/Settings/SettingsSearchIndex.h"
#include "Surface/Settings/SettingsPaneContext.h"
#include "Surface/Settings/SettingsSearchEntry.h"
#include "Surface/Settings/SettingsTab.h"

#include <QWidget>
#include <memory>

class SettingsDetailArea;
class SettingsNavigator;
class SettingsPaneRegistry;
class SettingsSidebar;
class SettingsTabState;
struct SettingsServices;

// The content of the settings window: the sidebar beside the detail area
// with the selected tab's pane. It owns the tab state (memory and events),
// the navigator of jumps, and the search text.
class SettingsView : public QWidget
{
    Q_OBJECT
public:
    SettingsView(SettingsServices& services, const SettingsPaneRegistry& registry, QWidget* parent = nullptr);
    ~SettingsView() override;

    SettingsTab tab() const;
    SettingsTabState& tabState() const { return *m_tabState; }
    SettingsNavigator& navigator() const { return *m_navigator; }
    SettingsSidebar* sidebar() const { return m_sidebar; }
    SettingsDetailArea* detail() const { return m_detail; }
    const SettingsPaneContext& paneContext() const { return m_context; }

    QString query() const;
    void setQuery(const QString& query);

    // The window came on screen.
    void appear();
    // An open-tab request while the window shows.
    void followStoredTab();
    // A search hit was chosen: reports it, switches to its tab with the
    // fade and jumps to its anchor. The query stays.
    void jump(const SettingsSearchEntry& entry);
    // Return in the search field: jumps to the first hit, if any.
    void submitSearch();
    void focusSearch();

private:
    void showTab(SettingsTab tab, bool animated);

    SettingsServices& m_services;
    const SettingsPaneRegistry& m_registry;
    SettingsNavigator* m_navigator;
    std::unique_ptr<SettingsTabState> m_tabState;
    SettingsPaneContext m_context;
    // Built with the window, once every feature has joined the registry.
    SettingsSearchIndex m_searchIndex;
    SettingsSidebar* m_sidebar;
    SettingsDetailArea* m_detail;
};
