#pragma once

#include "Catalogue/WidgetKind.h"

#include <QHash>
#include <functional>

class AppState;
class PreferencesStore;

// Whether each widget kind has something to show now. The module that owns a
// kind's view knows what the view needs (a fresh result, a non-empty store, or
// nothing at all for a widget that shows its own waiting state), so it
// registers the kind's test together with the view (WidgetViewFactory) and
// the layout catalogue asks through this table. A kind with nothing
// registered has no content: a widget whose module is not running never
// shows an empty frame.
//
// Main thread only, like the stores the tests read.
class WidgetContentTests
{
public:
    using Test = std::function<bool(const AppState&, const PreferencesStore&)>;

    WidgetContentTests() = default;
    WidgetContentTests(const WidgetContentTests&) = delete;
    WidgetContentTests& operator=(const WidgetContentTests&) = delete;

    // The test of a kind whose widget shows its own empty or waiting state.
    static bool always(const AppState&, const PreferencesStore&) { return true; }

    // Replaces the kind's test; an empty test removes it.
    void setTest(WidgetKind kind, Test test);
    void removeTest(WidgetKind kind);
    bool hasTest(WidgetKind kind) const;

    // The registered test's answer; false for a kind without one.
    bool hasContent(WidgetKind kind, const AppState& state, const PreferencesStore& prefs) const;

private:
    QHash<WidgetKind, Test> m_tests;
};
