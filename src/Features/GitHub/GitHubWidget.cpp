/*
 * Feeds the count blocks made by GitHubWidgetTexts into a StatListView, with the account results
 * and the number-format setting as its refresh signals.
 */
#include "Features/GitHub/GitHubWidget.h"
#include "Ui/Framing/StatFraming.h"

#include "Features/GitHub/GitHubWidgetTexts.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

#include <algorithm>

GitHubWidget::GitHubWidget(const Palette& palette, AppState& state, PreferencesStore& prefs, QWidget* parent)
    : StatListView(palette, parent)
{
    refreshWhen(&state, &AppState::githubStatsChanged);
    refreshWhen(&prefs, &PreferencesStore::useSystemNumberFormatChanged);
    follow(
        [&state, &prefs] { return GitHubWidgetTexts::countBlocks(state.githubStats(), FramingSettings::from(prefs)); });
}

bool GitHubWidget::hasContent(const AppState& state, const PreferencesStore&)
{
    // Uses the same test as countBlocks, so there is content exactly when at least one block would
    // be made.
    const auto& results = state.githubStats();
    return std::any_of(results.begin(), results.end(), GitHubWidgetTexts::showsCounts);
}
