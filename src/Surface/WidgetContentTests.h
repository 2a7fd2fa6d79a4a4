#pragma once

#include "Catalogue/WidgetKind.h"

#include <QHash>
#include <functional>

class AppState;
class PreferencesStore;

// The has-content tests that belong to the feature subsystems (media tools,
// wellbeing, everyday widgets, connected features, integrations, storage).
// Those subsystems know what their widgets have to show; the layout catalogue
// does not, so each one registers its test here when it starts and the
// catalogue asks through this table.
//
// Only the feature-owned kinds take a registered test; the catalogue decides
// every other kind from AppState and the preferences itself. A feature-owned
// kind with nothing registered falls back to:
//   - screenTime: today's active time is at least 60 s, or the app ranking is
//     not empty (this reads AppState alone);
//   - wordOfDay: true (the word list is built in and never empty);
//   - every other one: false, so a widget whose subsystem is not running
//     never shows an empty frame.
//
// Main thread only, like the stores the tests read.
class WidgetContentTests
{
public:
    using Test = std::function<bool(const AppState&, const PreferencesStore&)>;

    WidgetContentTests() = default;
    WidgetContentTests(const WidgetContentTests&) = delete;
    WidgetContentTests& operator=(const WidgetContentTests&) = delete;

    // The table the app's subsystems register into. Tests build their own.
    static WidgetContentTests& shared();

    // quote, nowPlaying, timers, clipboard, fileShelf, screenTime, wordOfDay,
    // memories, stocks, sports and storage.
    static bool isFeatureOwned(WidgetKind kind);

    // Replaces the kind's test; an empty test removes it. Returns false (and
    // stores nothing) for a kind that is not feature-owned.
    bool setTest(WidgetKind kind, Test test);
    void removeTest(WidgetKind kind);
    bool hasTest(WidgetKind kind) const;

    // The registered test's answer, else the fallback above. Kinds that are
    // not feature-owned read false here; the catalogue never asks for them.
    bool hasContent(WidgetKind kind, const AppState& state, const PreferencesStore& prefs) const;

    static bool fallback(WidgetKind kind, const AppState& state);

private:
    QHash<WidgetKind, Test> m_tests;
};
