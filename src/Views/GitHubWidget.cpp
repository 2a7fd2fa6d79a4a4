#include "Views/GitHubWidget.h"

#include "App/AppState.h"
#include "App/PreferencesStore.h"
#include "Views/GitHubWidgetTexts.h"
#include "Views/RevenueWidgetTexts.h"

#include <algorithm>

GitHubWidget::GitHubWidget(const Palette& palette, AppState& state, PreferencesStore& prefs, QWidget* parent)
    : StatListView(palette, parent)
{
    refreshWhen(&state, &AppState::githubStatsChanged);
    refreshWhen(&prefs, &PreferencesStore::useSystemNumberFormatChanged);
    follow([&state, &prefs] {
        return GitHubWidgetTexts::countBlocks(state.githubStats(), RevenueWidgetTexts::framingSettings(prefs));
    });
}

bool GitHubWidget::hasContent(const AppState& state, const PreferencesStore&)
{
    const auto& results = state.githubStats();
    return std::any_of(results.begin(), results.end(), GitHubWidgetTexts::showsCounts);
}
