#pragma once

#include "State/Setting.h"

#include "Surface/Settings/SettingsTab.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class Analytics;
class Defaults;

// Which tab the settings window shows, and its memory across launches.
//
// The tab starts as display and takes the stored tab ("zelt.settings.tab")
// each time the window comes on screen. Every change of tab (never the
// starting value, never a "change" to the tab already shown) is written back
// under the key and reported as "settings_tab_viewed" with the tab's raw
// value. A stored text that names no tab selects display on appearing and is
// ignored while the window shows; so is a tab the window does not offer
// (its feature registered no pane).
//
// Besides tab names, a request may name one of the permission pages of the
// settings links ("privacy", "privacy-location", ...): that opens the
// permissions tab at the permission's row.
//
// Main thread only.
class SettingsTabState : public QObject
{
    Q_OBJECT
public:
    static inline const QString storedTabKey = QStringLiteral("zelt.settings.tab");
    // The tab the window opened last, by its raw value (or a permission
    // page's name, which opens its tab); the widgets tab while none is
    // stored. A link or the tray menu writes it before opening the window.
    static inline const Setting<QString> storedTabRow {storedTabKey, rawValue(SettingsTab::display)};

    // Where a request leads: a tab, and the anchor to jump to there.
    struct Target {
        SettingsTab tab;
        std::optional<QString> anchor;
        bool operator==(const Target&) const = default;
    };
    static std::optional<Target> resolve(const QString& request);

    // refreshPermissions runs each time the window comes on screen.
    SettingsTabState(
        Defaults& defaults, Analytics& analytics, std::function<void()> refreshPermissions, QObject* parent = nullptr);

    // The tabs a stored text or a request may select; every tab until set.
    void setOffered(std::function<bool(SettingsTab)> offered) { m_offered = std::move(offered); }

    SettingsTab tab() const { return m_tab; }
    // The stored text, "display" when the key is absent (or not a string).
    QString storedTab() const;

    // The window comes on screen: permissions are read again and the stored
    // tab (display when it names none) is selected at once. Returns the
    // anchor a permission request asks to be shown.
    std::optional<QString> appear();
    // The stored tab may have changed while the window shows (an open-tab
    // request): a different, valid tab is selected with the fade. Returns
    // the anchor a permission request asks to be shown.
    std::optional<QString> followStoredTab();
    // A tab row, a search jump (animated) or a pane's own switch (not).
    void select(SettingsTab tab, bool animated);

Q_SIGNALS:
    // Emitted only for real changes, after the stored tab was written and the
    // event was sent.
    void tabChanged(SettingsTab tab, bool animated);

private:
    std::optional<Target> storedTarget();

    Defaults& m_defaults;
    Analytics& m_analytics;
    std::function<void()> m_refreshPermissions;
    std::function<bool(SettingsTab)> m_offered;
    SettingsTab m_tab = SettingsTab::display;
};
