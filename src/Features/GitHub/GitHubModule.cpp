/*
 * Hands the GitHub widget views to the context's view factory and keeps their registrations.
 */
#include "Features/GitHub/GitHubModule.h"

#include "Features/GitHub/GitHubWidgetViews.h"
#include "Surface/FeatureContext.h"

void GitHubModule::registerWith(FeatureContext& context)
{
    m_registrations += GitHubWidgetViews::registerAll(context.views);
}
