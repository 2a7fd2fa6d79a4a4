/*
 * Filters the kinds in render order by placement and then by content test, and sorts the survivors
 * only when manual mode has a custom order. The sort compares the pairs rank() builds, so a kind's
 * place depends on the custom order first and the render order second.
 */
#include "Surface/WidgetLayoutCatalog.h"

#include "Catalogue/WidgetKindInfo.h"

#include "State/PreferencesStore.h"
#include "Surface/WidgetContentTests.h"

#include <algorithm>
#include <limits>

namespace {

// Sorts after any real index, which puts unnamed kinds behind all the named ones.
constexpr qint64 kAbsent = std::numeric_limits<qint64>::max();

bool isPlacedOn(WidgetPlacement placement, WidgetSurface surface)
{
    switch (surface) {
    case WidgetSurface::desktop:
        return placement == WidgetPlacement::always;
    case WidgetSurface::notch:
        return placement == WidgetPlacement::notch;
    }
    return false;
}

} // namespace

std::vector<WidgetKind> WidgetLayoutCatalog::orderedKinds(
    const AppState& state, const PreferencesStore& prefs, WidgetSurface surface, const WidgetContentTests& contentTests)
{
    std::vector<WidgetKind> kinds;
    for (const WidgetKind kind : WidgetKinds::renderOrder()) {
        if (!isPlacedOn(prefs.placement(kind), surface))
            continue;
        if (!hasContent(kind, state, prefs, contentTests))
            continue;
        kinds.push_back(kind);
    }
    if (prefs.layoutMode() == WidgetLayoutMode::manual) {
        const QStringList order = prefs.customOrder();
        if (!order.isEmpty())
            return applyingCustomOrder(std::move(kinds), order);
    }
    return kinds;
}

bool WidgetLayoutCatalog::hasContent(
    WidgetKind kind, const AppState& state, const PreferencesStore& prefs, const WidgetContentTests& contentTests)
{
    return contentTests.hasContent(kind, state, prefs);
}

std::vector<WidgetKind> WidgetLayoutCatalog::applyingCustomOrder(
    std::vector<WidgetKind> kinds, const QStringList& order)
{
    // Pairs compare by first, then second. With render order A, B, C and custom order C, A the
    // keys are A (1, 0), B (kAbsent, 1) and C (0, 2), giving C, A, B.
    std::stable_sort(
        kinds.begin(), kinds.end(), [&](WidgetKind a, WidgetKind b) { return rank(a, order) < rank(b, order); });
    return kinds;
}

std::pair<qint64, qint64> WidgetLayoutCatalog::rank(WidgetKind kind, const QStringList& order)
{
    const qsizetype named = order.indexOf(WidgetKinds::rawValue(kind));
    const auto& renderOrder = WidgetKinds::renderOrder();
    const auto it = std::find(renderOrder.begin(), renderOrder.end(), kind);
    const qint64 position = it == renderOrder.end() ? kAbsent : qint64(it - renderOrder.begin());
    // Unnamed kinds tie on the first value, so the second keeps them in render order.
    return {named < 0 ? kAbsent : qint64(named), position};
}
