#pragma once

#include "Core/Registration.h"

#include "Ui/CalmLine.h"

class AppState;
class WidgetViewFactory;

// The widget views that live with the composition and need nothing beyond
// the model and the text framing: the meeting and current-app lines.
namespace BuiltInWidgetViews {

Registration registerAll(WidgetViewFactory& factory);

// What the lines show, from the model as it is now.
CalmLine::Content meetingLine(const AppState& state, const PreferencesStore& prefs);
CalmLine::Content currentAppLine(const AppState& state);

} // namespace BuiltInWidgetViews
