#pragma once

#include "Catalogue/WidgetKind.h"
#include "Surface/Settings/SettingsPopover.h"
#include "Surface/Settings/SettingsText.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class ClampedText;
class CompactSegments;
class NotificationCenter;
class PreferencesStore;
class SettingsButton;
class SettingsPaneRegistry;
class SymbolButton;

// The one control that places a widget: its tile, title and (in a card) its
// summary, then its desktop size, its options and where it shows (hidden,
// desktop, notch). Every choice goes straight to the preferences, whose
// notifications make the desktop and the notch follow; the row redraws from
// the preferences on every change, wherever the change came from.
//
// A placed widget whose service is not set up in the Integrations tab cannot
// show anything: the row says it is not available and, under the title, an
// orange link leads to the Integrations tab. In a card every row has the
// same height: the summary takes two lines, or one beside that link.
class WidgetPlacementRow : public QWidget
{
    Q_OBJECT
public:
    // grouped: inside a card among other rows (summary shown, no background
    // of its own).
    WidgetPlacementRow(WidgetKind kind, PreferencesStore& prefs, NotificationCenter& center,
        const SettingsPaneRegistry& registry, bool grouped, QWidget* parent = nullptr);

    WidgetKind kind() const { return m_kind; }
    static QString connectionHintText();
    static QString unavailableText();

    // What the connection link does (the window's switch to the Integrations
    // tab); without it the link is shown but does nothing.
    void setOpenIntegrations(std::function<void()> open);
    // False while the widget is placed but waits for its service.
    bool isAvailable() const { return m_available; }

    CompactSegments* sizeControl() const { return m_sizes; }
    CompactSegments* placementControl() const { return m_placement; }
    // Null for kinds without a registered options panel.
    SymbolButton* optionsButton() const { return m_options; }
    QWidget* connectionHint() const { return m_hint; }
    SettingsButton* connectionLink() const { return m_link; }
    QWidget* unavailableNote() const { return m_unavailable; }
    // Null outside a card.
    ClampedText* summary() const { return m_summary; }
    // The open options popover, if any.
    SettingsPopover* optionsPopup() const { return m_popup; }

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
    SettingsButton* m_link = nullptr;
    SettingsText* m_unavailable = nullptr;
    ClampedText* m_summary = nullptr;
    std::function<void()> m_openIntegrations;
    bool m_available = true;
    CompactSegments* m_sizes = nullptr;
    SymbolButton* m_options = nullptr;
    CompactSegments* m_placement = nullptr;
    QPointer<SettingsPopover> m_popup;
};
