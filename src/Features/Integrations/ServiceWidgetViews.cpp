#include "Features/Integrations/ServiceWidgetViews.h"

#include "Features/Integrations/AnalyticsWidget.h"
#include "Features/Integrations/CustomAPIsWidget.h"
#include "Features/Integrations/IntegrationCards.h"
#include "Features/Integrations/IntegrationConnectionsSource.h"
#include "Features/Integrations/IssWidget.h"
#include "Features/Integrations/NasaWidget.h"
#include "Features/Integrations/OnThisDayWidget.h"
#include "Features/Integrations/QuoteWidget.h"
#include "Features/Integrations/RssWidget.h"
#include "Features/Integrations/SimpleIntegrationWidget.h"
#include "State/AppState.h"
#include "Surface/WidgetViewFactory.h"
#include "Ui/Layouts/WidgetFlow.h"

namespace {

// The kinds shown as one card per account, with the provider identifier the
// results are matched by (the kind's raw value).
const std::vector<WidgetKind>& cardWidgetKinds()
{
    static const std::vector<WidgetKind> kinds = {WidgetKind::ahrefs, WidgetKind::coingecko, WidgetKind::hackernews,
        WidgetKind::reddit, WidgetKind::producthunt, WidgetKind::bluesky, WidgetKind::currency, WidgetKind::gumroad,
        WidgetKind::polar, WidgetKind::vercel, WidgetKind::netlify};
    return kinds;
}

} // namespace

void ServiceWidgetViews::registerAll(WidgetViewFactory& factory, const IntegrationConnectionsSource& connections)
{
    factory.registerKind(WidgetKind::analytics, [](const WidgetViewContext& context) {
        return new AnalyticsWidget(context.palette, context.state, context.prefs);
    });
    factory.registerKind(WidgetKind::customAPIs,
        [](const WidgetViewContext& context) { return new CustomAPIsWidget(context.palette, context.state); });
    for (const WidgetKind kind : cardWidgetKinds()) {
        factory.registerKind(kind, [kind, &connections](const WidgetViewContext& context) {
            return new SimpleIntegrationWidget(
                WidgetKinds::rawValue(kind), context.palette, context.state, connections);
        });
    }

    // The quote's content test belongs to the subsystem that fetches it; a
    // test it registered first is kept.
    const bool quoteTested = factory.contentTests().hasTest(WidgetKind::quote);
    factory.registerKind(
        WidgetKind::quote,
        [](const WidgetViewContext& context) { return new QuoteWidget(context.palette, context.state); },
        quoteTested ? WidgetViewFactory::ContentTest() : WidgetViewFactory::ContentTest(&QuoteWidget::hasContent));
    factory.registerKind(WidgetKind::rss,
        [](const WidgetViewContext& context) { return new RssWidget(context.palette, context.state); });
    factory.registerKind(WidgetKind::nasa,
        [](const WidgetViewContext& context) { return new NasaWidget(context.palette, context.state); });
    factory.registerKind(WidgetKind::iss,
        [](const WidgetViewContext& context) { return new IssWidget(context.palette, context.state, context.prefs); });
    factory.registerKind(WidgetKind::onThisDay,
        [](const WidgetViewContext& context) { return new OnThisDayWidget(context.palette, context.state); });
}

void ServiceWidgetViews::registerIntegrationCards(
    WidgetViewFactory& factory, const AppState& state, const IntegrationConnectionsSource& connections)
{
    WidgetFlow::CardStats stats = [&state](WidgetKind kind) {
        QList<SimpleIntegrationStats> result;
        for (const IntegrationCardItem& item : IntegrationCards::integrationCardStats(state.simpleStats(), {kind}))
            result.append(item.stats);
        return result;
    };
    WidgetViewFactory::CardCreator creator
        = [&connections](const SimpleIntegrationStats& item, WidgetKind kind, const WidgetViewContext& context) {
              return IntegrationCards::followingCard(item, kind, context.palette, context.state, connections);
          };
    factory.setIntegrationCards(std::move(stats), std::move(creator));
}
