#pragma once

#include "Core/Registration.h"

class WidgetViewFactory;

// The GitHub widget views: the counts and the contribution graph. They read
// only the model and the number-format setting.
namespace GitHubWidgetViews {

Registration registerAll(WidgetViewFactory& factory);

} // namespace GitHubWidgetViews
