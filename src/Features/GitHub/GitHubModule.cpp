#include "Features/GitHub/GitHubModule.h"

#include "Features/GitHub/GitHubWidgetViews.h"

void GitHubModule::registerWith(Registries& registries)
{
    GitHubWidgetViews::registerAll(registries.views);
}
