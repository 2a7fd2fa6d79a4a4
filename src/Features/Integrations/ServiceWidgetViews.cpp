/*
 * Ties widget kinds to two functions each: a creator that builds the view from the context, and a
 * content test that decides from the app state whether there is anything to show. registerAll()
 * covers the service widgets, taking the card kinds from the provider rows, and
 * registerIntegrationCards() installs the lookup and creator for summary cards. Both add up the
 * registrations they get and hand the sum to the caller. The stored functions keep references to
 * the connections, and the card lookup one to the state, so these objects must outlive their use
 * by the factory.
 */
#include "Features/Integrations/ServiceWidgetViews.h"

#include "Features/Integrations/AnalyticsWidget.h"
#include "Features/Integrations/CustomAPIsWidget.h"
#include "Features/Integrations/IntegrationCards.h"
#include "Features/Integrations/IntegrationConnectionsSource.h"
#include "Features/Integrations/IssWidget.h"
#include "Features/Integrations/NasaWidget.h"
#include "Features/Integrations/OnThisDayWidget.h"
#include "Features/Integrations/ProviderRows.h"
#include "Features/Integrations/QuoteWidget.h"
#include "Features/Integrations/RssWidget.h"
#include "Features/Integrations/SimpleIntegrationWidget.h"
#include "State/AppState.h"
#include "Surface/WidgetViewFactory.h"
#include "Ui/Layouts/WidgetFlow.h"

#include <algorithm>

namespace {

// The kinds shown as one card per account: those whose provider row draws
// its records as cards. Results are matched by the kind's raw value.
const std::vector<WidgetKind>& cardWidgetKinds()
{
    // Built on the first call and kept for the life of the process, so provider rows are read once
    // and later calls return the same list.
    static const std::vector<WidgetKind> kinds = [] {
        std::vector<WidgetKind> list;
        for (const ProviderDescriptor& row : ProviderRows::all()) {
            if (row.card == ProviderDescriptor::Card::none)
                continue;
            for (const QString& raw : row.cardKinds) {
                // A raw value that names no widget kind is dropped here, so the callers can
                // register each entry without checking it.
                if (const std::optional<WidgetKind> kind = WidgetKinds::fromRawValue(raw))
                    list.push_back(*kind);
            }
        }
        return list;
    }();
    return kinds;
}

// A result the widget can draw: fetched, and not a failure.
template <typename Entry> bool isFresh(const Entry& entry)
{
    // Both halves are needed: a record that still carries an earlier fetch time but now has an
    // error does not count.
    return !entry.error.has_value() && entry.updated.has_value();
}

template <typename List, typename Predicate> bool anyOf(const List& list, Predicate predicate)
{
    return std::any_of(list.begin(), list.end(), predicate);
}

// A simple provider's widget shows while the provider named by its kind's raw
// value has a fresh result.
WidgetContentTests::Test freshResultFor(WidgetKind kind)
{
    // The raw value is worked out once at registration and stored in the test. The inner lambda
    // may capture by reference because it is used only while anyOf() runs.
    return [provider = WidgetKinds::rawValue(kind)](const AppState& state, const PreferencesStore&) {
        return anyOf(state.simpleStats(),
            [&](const SimpleIntegrationStats& entry) { return isFresh(entry) && entry.provider == provider; });
    };
}

bool hasAnalytics(const AppState& state, const PreferencesStore&)
{
    return anyOf(state.analyticsStats(), [](const AnalyticsStats& entry) { return isFresh(entry); });
}

// A custom API shows once one of them answered with values and no error.
bool hasCustomValues(const AppState& state, const PreferencesStore&)
{
    // The values themselves are tested instead of a fetch time, since an endpoint that answered
    // with an empty list leaves nothing to draw.
    return anyOf(state.customResults(),
        [](const CustomAPIResult& entry) { return !entry.error.has_value() && !entry.values.isEmpty(); });
}

} // namespace

Registration ServiceWidgetViews::registerAll(
    WidgetViewFactory& factory, const IntegrationConnectionsSource& connections)
{
    Registration all;
    all += factory.registerKind(
        WidgetKind::analytics,
        [](const WidgetViewContext& context) {
            return new AnalyticsWidget(context.palette, context.state, context.prefs);
        },
        &hasAnalytics);
    all += factory.registerKind(
        WidgetKind::customAPIs,
        [](const WidgetViewContext& context) { return new CustomAPIsWidget(context.palette, context.state); },
        &hasCustomValues);
    // One kind plays three parts here: the key it is registered under, the provider name the
    // widget matches results by, and the name its content test looks for. It is captured by value
    // because the loop variable is gone when the creator runs.
    for (const WidgetKind kind : cardWidgetKinds()) {
        all += factory.registerKind(
            kind,
            [kind, &connections](const WidgetViewContext& context) {
                return new SimpleIntegrationWidget(
                    WidgetKinds::rawValue(kind), context.palette, context.state, connections);
            },
            freshResultFor(kind));
    }

    // The quote's content test belongs to the subsystem that fetches it; a
    // test it registered first is kept.
    const bool quoteTested = factory.contentTests().hasTest(WidgetKind::quote);
    // An empty test is passed when one is already present. The check is made once, so only a test
    // registered before this call is noticed.
    all += factory.registerKind(
        WidgetKind::quote,
        [](const WidgetViewContext& context) { return new QuoteWidget(context.palette, context.state); },
        quoteTested ? WidgetViewFactory::ContentTest() : WidgetViewFactory::ContentTest(&QuoteWidget::hasContent));
    // Feeds arrive among the simple results, so they use the same freshness test as the card
    // kinds, with the feed kind's raw value as provider.
    all += factory.registerKind(
        WidgetKind::rss, [](const WidgetViewContext& context) { return new RssWidget(context.palette, context.state); },
        freshResultFor(WidgetKind::rss));
    // This kind and the two after it hold a single optional record in the state, and its presence
    // alone decides whether the widget shows.
    all += factory.registerKind(
        WidgetKind::nasa,
        [](const WidgetViewContext& context) { return new NasaWidget(context.palette, context.state); },
        [](const AppState& state, const PreferencesStore&) { return state.apod().has_value(); });
    all += factory.registerKind(
        WidgetKind::iss,
        [](const WidgetViewContext& context) { return new IssWidget(context.palette, context.state, context.prefs); },
        [](const AppState& state, const PreferencesStore&) { return state.iss().has_value(); });
    all += factory.registerKind(
        WidgetKind::onThisDay,
        [](const WidgetViewContext& context) { return new OnThisDayWidget(context.palette, context.state); },
        [](const AppState& state, const PreferencesStore&) { return state.onThisDay().has_value(); });
    return all;
}

Registration ServiceWidgetViews::registerIntegrationCards(
    WidgetViewFactory& factory, const AppState& state, const IntegrationConnectionsSource& connections)
{
    Registration all;
    // Called with one kind at a time, and reads the state anew on each call, so the answer follows
    // the current results. Only the stats of each item are passed on.
    WidgetFlow::CardStats stats = [&state](WidgetKind kind) {
        QList<SimpleIntegrationStats> result;
        for (const IntegrationCardItem& item : IntegrationCards::integrationCardStats(state.simpleStats(), {kind}))
            result.append(item.stats);
        return result;
    };
    // The creator gets the state from the context it is called with, while the connections come
    // from the captured reference.
    WidgetViewFactory::CardCreator creator
        = [&connections](const SimpleIntegrationStats& item, WidgetKind kind, const WidgetViewContext& context) {
              return IntegrationCards::followingCard(item, kind, context.palette, context.state, connections);
          };
    all += factory.setIntegrationCards(std::move(stats), std::move(creator));
    return all;
}
