#include "Surface/WidgetLayoutCatalog.h"

#include "Catalogue/WidgetKindInfo.h"

#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/WidgetContentTests.h"

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 kAbsent = std::numeric_limits<qint64>::max();
// An event keeps its countdown widget for one day after it passes.
constexpr qint64 kCountdownGraceSeconds = 86400;

// A result the widget can draw: fetched, and not a failure.
template <typename Entry> bool isFresh(const Entry& entry)
{
    return !entry.error.has_value() && entry.updated.has_value();
}

template <typename List, typename Predicate> bool anyOf(const List& list, Predicate predicate)
{
    return std::any_of(list.begin(), list.end(), predicate);
}

// Fresh entry of a list whose entries name the widget kind they feed.
template <typename List> bool hasFreshEntryFor(const List& list, WidgetKind kind)
{
    const QString provider = WidgetKinds::rawValue(kind);
    return anyOf(list, [&](const auto& entry) { return isFresh(entry) && entry.provider == provider; });
}

bool hasUpcomingCountdown(const AppState& state, const PreferencesStore& prefs)
{
    const QDateTime now = state.now();
    const QDateTime cutoff = now.addSecs(-kCountdownGraceSeconds);
    return anyOf(prefs.countdowns(), [&](const CountdownEvent& event) {
        const QDateTime date = event.effectiveDate(now);
        return date.isValid() && date > cutoff;
    });
}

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
    const AppState& state, const PreferencesStore& prefs, WidgetSurface surface, const WidgetContentTests& featureTests)
{
    std::vector<WidgetKind> kinds;
    for (const WidgetKind kind : WidgetKinds::renderOrder()) {
        if (!isPlacedOn(prefs.placement(kind), surface))
            continue;
        if (!hasContent(kind, state, prefs, featureTests))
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
    WidgetKind kind, const AppState& state, const PreferencesStore& prefs, const WidgetContentTests& featureTests)
{
    // A kind its feature owns is answered by the test the feature registered
    // with its view, so adding such a kind never touches this file.
    if (WidgetKindInfo::of(kind).content == WidgetContentOwner::feature)
        return featureTests.hasContent(kind, state, prefs);

    switch (kind) {
    // Each of these shows its own empty or waiting state.
    case WidgetKind::clock:
    case WidgetKind::weather:
    case WidgetKind::meeting:
    case WidgetKind::currentApp:
    case WidgetKind::topApp:
    case WidgetKind::appRanking:
    case WidgetKind::rhythm:
    case WidgetKind::desktop:
    case WidgetKind::machine:
    case WidgetKind::progress:
    case WidgetKind::sun:
    case WidgetKind::airQuality:
    case WidgetKind::focus:
    case WidgetKind::water:
    case WidgetKind::mood:
    case WidgetKind::agenda:
    case WidgetKind::hourly:
    case WidgetKind::worldClocks:
    case WidgetKind::birthdays:
    case WidgetKind::stickyNote:
    case WidgetKind::moon:
        return true;

    case WidgetKind::revenue:
        return anyOf(state.stripeStats(), [](const StripeStats& entry) { return isFresh(entry); });
    case WidgetKind::github:
        return anyOf(state.githubStats(), [](const GitHubStats& entry) { return isFresh(entry) && entry.showStats; });
    case WidgetKind::githubGraph:
        // The graph is drawn whatever became of the number fetch.
        return anyOf(state.githubStats(), [](const GitHubStats& entry) { return entry.contributions.has_value(); });
    case WidgetKind::customAPIs:
        return anyOf(state.customResults(),
            [](const CustomAPIResult& entry) { return !entry.error.has_value() && !entry.values.isEmpty(); });
    case WidgetKind::chartmogul:
    case WidgetKind::lemonsqueezy:
    case WidgetKind::dodo:
        return hasFreshEntryFor(state.revenueStats(), kind);
    case WidgetKind::openai:
    case WidgetKind::claude:
        return hasFreshEntryFor(state.aiUsage(), kind);
    case WidgetKind::analytics:
        return anyOf(state.analyticsStats(), [](const AnalyticsStats& entry) { return isFresh(entry); });
    case WidgetKind::trustmrr:
    case WidgetKind::ahrefs:
    case WidgetKind::coingecko:
    case WidgetKind::hackernews:
    case WidgetKind::reddit:
    case WidgetKind::producthunt:
    case WidgetKind::bluesky:
    case WidgetKind::currency:
    case WidgetKind::gumroad:
    case WidgetKind::polar:
    case WidgetKind::vercel:
    case WidgetKind::netlify:
    case WidgetKind::rss:
        return hasFreshEntryFor(state.simpleStats(), kind);

    case WidgetKind::reminders:
        return state.reminders().updated.has_value();
    case WidgetKind::countdowns:
        return hasUpcomingCountdown(state, prefs);
    case WidgetKind::devices:
        return !state.deviceBatteries().isEmpty();
    case WidgetKind::onThisDay:
        return state.onThisDay().has_value();
    case WidgetKind::nasa:
        return state.apod().has_value();
    case WidgetKind::iss:
        return state.iss().has_value();

    default:
        // Owned by a feature: answered above.
        break;
    }
    return false;
}

std::vector<WidgetKind> WidgetLayoutCatalog::applyingCustomOrder(
    std::vector<WidgetKind> kinds, const QStringList& order)
{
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
    return {named < 0 ? kAbsent : qint64(named), position};
}
