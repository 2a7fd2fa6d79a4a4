/*
 * Ties the money and spend widget kinds to the views that draw them. Each registration is added to
 * one Registration that goes back to the caller, and the widgets themselves are made inside the
 * stored functions, from the context these are given. Two kinds have a view class of their own;
 * the other five share two classes and differ in the provider string captured with them.
 */
#include "Features/Revenue/RevenueWidgetViews.h"

#include "Features/Revenue/AIProviderWidget.h"
#include "Features/Revenue/RevenueProviderWidget.h"
#include "Features/Revenue/RevenueWidget.h"
#include "Features/Revenue/TrustMRRWidget.h"
#include "State/AppState.h"
#include "Surface/WidgetViewFactory.h"

Registration RevenueWidgetViews::registerAll(WidgetViewFactory& factory)
{
    Registration all;
    all += factory.registerView<RevenueWidget>(WidgetKind::revenue, [](const WidgetViewContext& context) {
        return new RevenueWidget(context.palette, context.state, context.prefs);
    });
    all += factory.registerView<TrustMRRWidget>(WidgetKind::trustmrr,
        [](const WidgetViewContext& context) { return new TrustMRRWidget(context.palette, context.state); });

    // One view type per family, told which provider's results to show: the
    // provider identifier is the kind's raw value.
    for (const WidgetKind kind : {WidgetKind::chartmogul, WidgetKind::lemonsqueezy, WidgetKind::dodo}) {
        const QString provider = WidgetKinds::rawValue(kind);
        // The provider is captured by value because the functions can run after this loop has
        // ended, when a reference to the local string would dangle.
        all += factory.registerKind(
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
        // This family's view takes no preferences, so only the palette, the state and the provider
        // are passed on.
        all += factory.registerKind(
            kind,
            [provider](const WidgetViewContext& context) {
                return new AIProviderWidget(context.palette, context.state, provider);
            },
            [provider](const AppState& state, const PreferencesStore&) {
                return AIProviderWidget::hasContent(state, provider);
            });
    }
    return all;
}
