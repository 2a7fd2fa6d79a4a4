#pragma once

#include "Catalogue/WidgetKind.h"
#include "Core/Registration.h"
#include "Surface/Settings/SettingsSearchEntry.h"
#include "Surface/Settings/SettingsTab.h"
#include "Surface/WidgetOptions.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;
struct SettingsPaneContext;

// The panes of the settings window, by tab, and the cards that other
// features add to panes of this one. The settings feature registers its own
// panes (widgets, general, permissions, about); the wallpaper, pet,
// wellbeing and integrations features register theirs when they start.
//
// The window offers only what is registered: a tab without a pane is not in
// the sidebar, and neither it nor a feature card that nobody registered is
// found by the search, so a program built without a feature never leads the
// user to an empty page.
//
// The anchors of the panes and cards other features place are declared
// here, so the search index can name them and a test can hold both sides to
// the same strings.
//
// Main thread only.
class SettingsPaneRegistry
{
public:
    // Builds a fresh pane (the window rebuilds it on every tab change, so its
    // view state starts afresh); the window takes ownership.
    using PaneBuilder = std::function<QWidget*(const SettingsPaneContext&)>;
    // Builds a card of another feature placed inside a pane; may return null.
    using CardBuilder = std::function<QWidget*(const SettingsPaneContext&)>;
    // Whether a placed widget waits for an integration to be set up.
    using ConnectionHint = std::function<bool(WidgetKind)>;
    // Builds the widgets tab's placement row of one kind, standing alone (the
    // connection editor's "Show on wallpaper").
    using PlacementRowBuilder = std::function<QWidget*(WidgetKind, const SettingsPaneContext&)>;

    // Each registration's handle takes out what it put in.
    Registration registerPane(SettingsTab tab, PaneBuilder builder);
    void unregisterPane(SettingsTab tab);
    bool hasPane(SettingsTab tab) const;
    // The sidebar's groups with only the tabs that have a pane; a group left
    // without tabs is dropped.
    std::vector<SettingsTabs::Group> offeredGroups() const;
    // Whether the search may lead to the entry: its tab has a pane and, when
    // its anchor is a card of another feature, that card is registered.
    bool offers(const SettingsSearchEntry& entry) const;
    // The registered pane, or the not-yet-available pane. Never null.
    QWidget* buildPane(SettingsTab tab, const SettingsPaneContext& context) const;

    // Cards by the anchor they carry in their host pane.
    Registration registerCard(const QString& anchor, CardBuilder builder);
    bool hasCard(const QString& anchor) const;
    QStringList cardAnchors() const { return m_cards.keys(); }
    QWidget* buildCard(const QString& anchor, const SettingsPaneContext& context) const;

    Registration setConnectionHint(ConnectionHint hint);
    // False for every kind until the integrations feature answers.
    bool needsConnectionHint(WidgetKind kind) const;
    bool hasConnectionHint() const { return static_cast<bool>(m_connectionHint); }

    // The settings feature owns the placement row; other panes place it
    // through here. Null until it is registered.
    Registration setPlacementRow(PlacementRowBuilder builder);
    QWidget* buildPlacementRow(WidgetKind kind, const SettingsPaneContext& context) const;
    bool hasPlacementRow() const { return static_cast<bool>(m_placementRow); }

    // The widgets' options panels, which the kinds' features register and
    // the placement rows open.
    WidgetOptions& options() { return m_options; }
    const WidgetOptions& options() const { return m_options; }

    // Anchors that panes and cards not registered yet will place.
    static QStringList anchorsToCome(SettingsTab tab);
    // The anchors of the cards other features add to this feature's panes.
    static QStringList featureCardAnchors();

    // The header texts of a tab's pane, also shown while it is missing.
    static QString paneTitle(SettingsTab tab);
    static QString paneSubtitle(SettingsTab tab);
    static QString unavailableText();

private:
    QHash<SettingsTab, PaneBuilder> m_panes;
    QHash<QString, CardBuilder> m_cards;
    ConnectionHint m_connectionHint;
    PlacementRowBuilder m_placementRow;
    WidgetOptions m_options;
};
