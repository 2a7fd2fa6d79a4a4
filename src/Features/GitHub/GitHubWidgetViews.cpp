/*
 * Tells the view factory how to build the two GitHub widgets, each from the palette, state and
 * preferences of the context it is given.
 */
#include "Features/GitHub/GitHubWidgetViews.h"

#include "Features/GitHub/GitHubGraphWidget.h"
#include "Features/GitHub/GitHubWidget.h"
#include "Surface/WidgetViewFactory.h"

Registration GitHubWidgetViews::registerAll(WidgetViewFactory& factory)
{
    // Both registrations are gathered into one value, so the caller has a single thing to keep.
    Registration all;
    all += factory.registerView<GitHubWidget>(WidgetKind::github, [](const WidgetViewContext& context) {
        return new GitHubWidget(context.palette, context.state, context.prefs);
    });
    all += factory.registerView<GitHubGraphWidget>(WidgetKind::githubGraph, [](const WidgetViewContext& context) {
        return new GitHubGraphWidget(context.palette, context.state, context.prefs);
    });
    return all;
}
