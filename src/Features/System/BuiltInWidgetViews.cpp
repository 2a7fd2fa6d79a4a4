/*
 * Registers the meeting and current-app lines with the view factory. Each builder creates a
 * CalmLine and hands it a function that works out the content from the state, so the wording stays
 * in meetingLine() and currentAppLine().
 */
#include "Features/System/BuiltInWidgetViews.h"

#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/WidgetViewFactory.h"
#include "Ui/Framing/StatFraming.h"

CalmLine::Content BuiltInWidgetViews::meetingLine(const AppState& state, const PreferencesStore& prefs)
{
    return {StatFraming::nextMeeting(state.calendar(), FramingSettings::from(prefs)), QStringLiteral("calendar"),
        std::nullopt};
}

CalmLine::Content BuiltInWidgetViews::currentAppLine(const AppState& state)
{
    const auto& name = state.currentAppName();
    // The name is tested before it is read; without one the line shows a neutral text.
    return {name ? QStringLiteral("Right now: ") + *name : QStringLiteral("Settling in"), QStringLiteral("app.dashed"),
        std::nullopt};
}

Registration BuiltInWidgetViews::registerAll(WidgetViewFactory& factory)
{
    Registration all;
    all += factory.registerKind(
        WidgetKind::meeting,
        [](const WidgetViewContext& context) {
            auto* line = new CalmLine(context.palette);
            const AppState& state = context.state;
            const PreferencesStore& prefs = context.prefs;
            // Captures the state and preferences themselves rather than the context, which may be
            // gone once the builder returns. Both have to outlive the line's use of this function.
            line->follow(context.state, context.prefs, [&state, &prefs] { return meetingLine(state, prefs); });
            return line;
        },
        &WidgetContentTests::always);
    all += factory.registerKind(
        WidgetKind::currentApp,
        [](const WidgetViewContext& context) {
            auto* line = new CalmLine(context.palette);
            const AppState& state = context.state;
            line->follow(context.state, context.prefs, [&state] { return currentAppLine(state); });
            return line;
        },
        &WidgetContentTests::always);
    return all;
}
