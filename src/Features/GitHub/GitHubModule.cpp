#include "Features/GitHub/GitHubModule.h"

#include "Features/GitHub/GitHubWidgetViews.h"
#include "Surface/FeatureContext.h"

void GitHubModule::registerWith(FeatureContext& context)
{
    GitHubWidgetViews::registerAll(context.views);
}
