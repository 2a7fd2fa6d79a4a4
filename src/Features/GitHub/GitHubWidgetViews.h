#pragma once

class WidgetViewFactory;

// The GitHub widget views: the counts and the contribution graph. They read
// only the model and the number-format setting.
namespace GitHubWidgetViews {

void registerAll(WidgetViewFactory& factory);

} // namespace GitHubWidgetViews
