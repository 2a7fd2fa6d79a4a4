#include "Features/Everyday/EverydayModule.h"

#include "Features/Everyday/ClockFaceView.h"
#include "Features/Everyday/EverydayFeatures.h"
#include "Features/Everyday/EverydaySettings.h"
#include "Platform/ReduceMotion.h"
#include "Views/WidgetViewFactory.h"

void EverydayModule::registerWidgets(WidgetViewFactory& factory)
{
    factory.registerView<ClockFaceView>(WidgetKind::clock, [](const WidgetViewContext& context) {
        return new ClockFaceView(
            context.palette, context.state, context.prefs, EverydaySettings::shared(), &ReduceMotion::system());
    });
}

void EverydayModule::start(AppState& state)
{
    EverydayFeatures::start(state);
}
