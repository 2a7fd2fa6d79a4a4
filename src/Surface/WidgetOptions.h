#pragma once

#include "Catalogue/WidgetKind.h"
#include "Ui/Palette.h"

#include <QHash>
#include <QString>
#include <functional>

class QWidget;

// The options panels of widget kinds, for the settings window's widget list.
// Which kinds have options, and how wide their panel is framed, is in each
// kind's catalogue row; the panels belong to the kinds' features, which
// register a builder here when they start. The settings window's pane
// registry holds the program's one registry (SettingsPaneRegistry::options),
// so every feature and the widget rows reach the same one.
//
// view() builds a fresh panel on every call; a kind without options, or
// whose panel is not registered, gets an empty widget. The settings window
// frames the result itself (inset and width below); view() adds no frame of
// its own.
//
// The keys a panel writes are its feature's setting rows, the same rows the
// widget it configures reads; the starting values of the media panels are
// kept here.
//
// Main thread only.
class WidgetOptions
{
public:
    using PanelBuilder = std::function<QWidget*()>;

    // Whether the kind's row offers an options panel.
    static bool hasOptions(WidgetKind kind);

    // Replaces the kind's builder; an empty builder removes it. Returns false
    // (and registers nothing) for a kind without options.
    bool registerPanel(WidgetKind kind, PanelBuilder builder);
    void unregisterPanel(WidgetKind kind);
    bool hasPanel(WidgetKind kind) const;

    // A fresh panel for the kind, parented to parent; an empty widget for a
    // kind without options or without a registered panel. Never null.
    QWidget* view(WidgetKind kind, QWidget* parent = nullptr) const;

    // How the settings window frames a panel.
    static constexpr int kPanelInset = 16;
    static constexpr int kWidePanelWidth = 500; // countdowns
    static constexpr int kPanelWidth = 340;
    static int panelWidth(WidgetKind kind);

    // Clock face panel.
    // The faces preview on a fixed palette: the daylight fraction 0.35 with
    // Focus off, whatever the user's background or the time of day.
    static Palette clockPreviewPalette();

    // Starting values of the media panels.
    static constexpr int kTimersCustomMinutes = 20;
    static constexpr bool kClipboardConfirmClear = false;

private:
    QHash<WidgetKind, PanelBuilder> m_builders;
};
