#pragma once

#include "Surface/Settings/SettingsTab.h"

#include <QAbstractButton>
#include <QHash>
#include <QRectF>
#include <QWidget>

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

// The tabs in their three named groups. Clicking a row asks for its tab;
// the selection highlight slides to the new row when the change is animated.
class SidebarTabList : public QWidget
{
    Q_OBJECT
public:
    explicit SidebarTabList(QWidget* parent = nullptr);

    void setCurrent(SettingsTab tab, bool animated);
    SettingsTab current() const { return m_current; }
    SidebarTabRow* row(SettingsTab tab) const { return m_rows.value(tab); }

Q_SIGNALS:
    void tabClicked(SettingsTab tab);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF rowRect(SettingsTab tab) const;

    QHash<SettingsTab, SidebarTabRow*> m_rows;
    SettingsTab m_current = SettingsTab::display;
    QVariantAnimation* m_slide;
    QRectF m_slideFrom;
};
