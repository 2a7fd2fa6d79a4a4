#pragma once

#include "Catalogue/WidgetKind.h"
#include "Core/WidgetSurface.h"

#include <QStringList>
#include <utility>
#include <vector>

class AppState;
class PreferencesStore;
class WidgetContentTests;

// Which widget kinds a surface draws right now, and in which order. Nothing
// is cached: every call recomputes the list from the preferences and the
// content tests the modules registered with their views, so a surface only
// has to ask again whenever what it observes changes.
namespace WidgetLayoutCatalog {

// The kinds placed on the surface ("always" is the desktop, "notch" the
// notch panel; "off" kinds never appear) that have something to show, in
// render order; in manual layout mode with a custom order, re-ordered by it.
std::vector<WidgetKind> orderedKinds(const AppState& state, const PreferencesStore& prefs, WidgetSurface surface,
    const WidgetContentTests& contentTests);

// Whether the kind has anything to show now: the answer of the test its
// module registered, and false for a kind without one.
bool hasContent(
    WidgetKind kind, const AppState& state, const PreferencesStore& prefs, const WidgetContentTests& contentTests);

// The kinds the custom order names come first, in the order's sequence (a
// repeated name counts at its first position); every other kind follows in
// render order. Names of kinds not in the list, and unknown names, are ignored.
std::vector<WidgetKind> applyingCustomOrder(std::vector<WidgetKind> kinds, const QStringList& order);

// The sort key of applyingCustomOrder: (first position of the kind's raw
// value in the order, or the largest qint64 when absent; position in the
// render order).
std::pair<qint64, qint64> rank(WidgetKind kind, const QStringList& order);

} // namespace WidgetLayoutCatalog
