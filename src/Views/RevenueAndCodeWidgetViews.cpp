#include "Views/RevenueAndCodeWidgetViews.h"

#include "App/AppState.h"
#include "Views/AIProviderWidget.h"
#include "Views/GitHubGraphWidget.h"
#include "Views/GitHubWidget.h"
#include "Views/RevenueProviderWidget.h"
#include "Views/RevenueWidget.h"
#include "Views/TrustMRRWidget.h"
#include "Views/WidgetViewFactory.h"

void RevenueAndCodeWidgetViews::registerAll(WidgetViewFactory& factory)
{
    factory.registerView<RevenueWidget>(WidgetKind::revenue, [](const WidgetViewContext& context) {
        return new RevenueWidget(context.palette, context.state, context.prefs);
    });
    factory.registerView<GitHubWidget>(WidgetKind::github, [](const WidgetViewContext& context) {
        return new GitHubWidget(context.palette, context.state, context.prefs);
    });
    factory.registerView<GitHubGraphWidget>(WidgetKind::githubGraph, [](const WidgetViewContext& context) {
        return new GitHubGraphWidget(context.palette, context.state, context.prefs);
    });
    factory.registerView<TrustMRRWidget>(WidgetKind::trustmrr,
        [](const WidgetViewContext& context) { return new TrustMRRWidget(context.palette, context.state); });

    // One view type per family, told which provider's results to show: the
    // provider identifier is the kind's raw value.
    for (const WidgetKind kind : {WidgetKind::chartmogul, WidgetKind::lemonsqueezy, WidgetKind::dodo}) {
        const QString provider = WidgetKinds::rawValue(kind);
        factory.registerKind(
            kind,
            [provider](const WidgetViewContext& context) {
                return new RevenueProviderWidget(context.palette, context.state, context.prefs, provider);
            },
            [provider](const AppState& state, const PreferencesStore&) {
                return RevenueProviderWidget::hasContent(state, provider);
            });
    }
    for (const WidgetKind kind : {WidgetKind::openai, WidgetKind::claude}) {
        const QString provider = WidgetKinds::rawValue(kind);
        factory.registerKind(
            kind,
            [provider](const WidgetViewContext& context) {
                return new AIProviderWidget(context.palette, context.state, provider);
            },
            [provider](const AppState& state, const PreferencesStore&) {
                return AIProviderWidget::hasContent(state, provider);
            });
    }
}
