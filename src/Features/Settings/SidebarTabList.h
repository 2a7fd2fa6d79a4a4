#pragma once

#include "Surface/Settings/SettingsTab.h"

#include <QAbstractButton>
#include <QHash>
#include <QRectF>
#include <QWidget>
#include <vector>

class QVariantAnimation;

// One tab of the sidebar: its tile, its title; the list paints the
// selection behind it.
class SidebarTabRow : public QAbstractButton
{
    Q_OBJECT
public:
    SidebarTabRow(SettingsTab tab, QWidget* parent = nullptr);

    SettingsTab tab() const { return m_tab; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsTab m_tab;
};

// The tabs in their named groups (those the window offers). Clicking a row
// asks for its tab; the selection highlight slides to the new row when the
// change is animated.
class SidebarTabList : public QWidget
{
    Q_OBJECT
public:
    explicit SidebarTabList(QWidget* parent = nullptr);

    // Lists these groups and tabs, in this order, in place of the ones
    // listed before.
    void setGroups(const std::vector<SettingsTabs::Group>& groups);

    void setCurrent(SettingsTab tab, bool animated);
    SettingsTab current() const { return m_current; }
    // Null for a tab that is not listed.
    SidebarTabRow* row(SettingsTab tab) const { return m_rows.value(tab); }

Q_SIGNALS:
    void tabClicked(SettingsTab tab);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF rowRect(SettingsTab tab) const;

    QWidget* m_groups = nullptr;
    std::vector<SettingsTabs::Group> m_listed;
    QHash<SettingsTab, SidebarTabRow*> m_rows;
    SettingsTab m_current = SettingsTab::display;
    QVariantAnimation* m_slide;
    QRectF m_slideFrom;
};
