#include "Features/GitHub/GitHubWidgetViews.h"

#include "Features/GitHub/GitHubGraphWidget.h"
#include "Features/GitHub/GitHubWidget.h"
#include "Surface/WidgetViewFactory.h"

void GitHubWidgetViews::registerAll(WidgetViewFactory& factory)
{
    factory.registerView<GitHubWidget>(WidgetKind::github, [](const WidgetViewContext& context) {
        return new GitHubWidget(context.palette, context.state, context.prefs);
    });
    factory.registerView<GitHubGraphWidget>(WidgetKind::githubGraph, [](const WidgetViewContext& context) {
        return new GitHubGraphWidget(context.palette, context.state, context.prefs);
    });
}
