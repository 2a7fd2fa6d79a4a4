#pragma once

#include "Catalogue/WidgetKind.h"
#include "Ui/Palette.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

// The options panel of a widget kind, for the settings window's widget list.
// Eleven kinds have options; their panels belong to the subsystems of their
// features, which register a builder here when they start. view() builds a
// fresh panel on every call; a kind without options, or whose panel is not
// registered, gets an empty widget. The settings window frames the result
// itself (inset and width below); view() adds no frame of its own.
//
// The keys a panel writes are its feature's setting rows, the same rows the
// widget it configures reads; the starting values of the media panels are
// kept here.
//
// Main thread only.
namespace WidgetOptions {

using PanelBuilder = std::function<QWidget*()>;

// clock, countdowns, nowPlaying, timers, clipboard, worldClocks, stickyNote,
// stocks, sports, weather and hourly, in that order.
const std::vector<WidgetKind>& kindsWithOptions();
bool hasOptions(WidgetKind kind);

// Replaces the kind's builder; an empty builder removes it. Returns false
// (and registers nothing) for a kind without options.
bool registerPanel(WidgetKind kind, PanelBuilder builder);
void unregisterPanel(WidgetKind kind);
bool hasPanel(WidgetKind kind);

// A fresh panel for the kind, parented to parent; an empty widget for a
// kind without options or without a registered panel. Never null.
QWidget* view(WidgetKind kind, QWidget* parent = nullptr);

// How the settings window frames a panel.
constexpr int kPanelInset = 16;
constexpr int kWidePanelWidth = 500; // countdowns
constexpr int kPanelWidth = 340;
int panelWidth(WidgetKind kind);

// Clock face panel.
// The faces preview on a fixed palette: the daylight fraction 0.35 with Focus
// off, whatever the user's background or the time of day.
Palette clockPreviewPalette();

// Starting values of the media panels.
constexpr int kTimersCustomMinutes = 20;
constexpr bool kClipboardConfirmClear = false;

} // namespace WidgetOptions
