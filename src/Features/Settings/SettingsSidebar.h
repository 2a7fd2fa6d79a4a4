#pragma once

#include "Surface/Settings/SettingsSearchEntry.h"
#include "Surface/Settings/SettingsTab.h"

#include <QWidget>

class QScrollArea;
class SearchResultsList;
class SettingsSearchField;
class SidebarTabList;

// The settings window's left column, 220 px wide: the app's logo and name,
// the search field, the grouped tabs (or, while there is a query, the
// search results in their place) and a one-line privacy note.
class SettingsSidebar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int width = 220;

    explicit SettingsSidebar(QWidget* parent = nullptr);

    SettingsSearchField* searchField() const { return m_search; }
    SidebarTabList* tabList() const { return m_tabs; }
    SearchResultsList* results() const { return m_results; }
    // Whether the results show in place of the tabs (the query, trimmed of
    // spaces and tabs, is not empty).
    bool showsResults() const;

    static QString footerText();

Q_SIGNALS:
    void tabClicked(SettingsTab tab);
    void entryChosen(const SettingsSearchEntry& entry);
    void queryChanged(const QString& query);
    void submitted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showQuery(const QString& query);

    SettingsSearchField* m_search;
    QScrollArea* m_scroll;
    SidebarTabList* m_tabs;
    SearchResultsList* m_results;
};
