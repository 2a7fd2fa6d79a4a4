#pragma once

#include "Catalogue/WidgetKind.h"

#include <QPointer>
#include <QWidget>

class CompactSegments;
class NotificationCenter;
class PreferencesStore;
class QFrame;
class SettingsPaneRegistry;
class SettingsText;
class SymbolButton;

// The one control that places a widget: its tile, title and (in a card) its
// summary, then its desktop size, its options and where it shows (hidden,
// desktop, notch). Every choice goes straight to the preferences, whose
// notifications make the desktop and the notch follow; the row redraws from
// the preferences on every change, wherever the change came from.
//
// Under the title an orange note says when a placed widget waits for its
// service to be set up in the Integrations tab.
class WidgetPlacementRow : public QWidget
{
    Q_OBJECT
public:
    // grouped: inside a card among other rows (summary shown, no background
    // of its own).
    WidgetPlacementRow(WidgetKind kind, PreferencesStore& prefs, NotificationCenter& center,
        const SettingsPaneRegistry& registry, bool grouped, QWidget* parent = nullptr);

    WidgetKind kind() const { return m_kind; }
    // The kinds that never offer a size (their widget has one size).
    static bool hasSizes(WidgetKind kind);
    static QString connectionHintText();

    CompactSegments* sizeControl() const { return m_sizes; }
    CompactSegments* placementControl() const { return m_placement; }
    // Null for kinds without a registered options panel.
    SymbolButton* optionsButton() const { return m_options; }
    QWidget* connectionHint() const { return m_hint; }
    // The open options popup, if any.
    QFrame* optionsPopup() const { return m_popup; }

    void showOptions();
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WidgetKind m_kind;
    PreferencesStore& m_prefs;
    const SettingsPaneRegistry& m_registry;
    bool m_grouped;
    QWidget* m_hint = nullptr;
    CompactSegments* m_sizes = nullptr;
    SymbolButton* m_options = nullptr;
    CompactSegments* m_placement = nullptr;
    QPointer<QFrame> m_popup;
};
