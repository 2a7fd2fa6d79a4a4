#include "Features/Wellbeing/WellbeingViews.h"

#include "Features/Wellbeing/FocusWidget.h"
#include "Features/Wellbeing/MoodWidget.h"
#include "Features/Wellbeing/ScreenTimeWidget.h"
#include "Features/Wellbeing/WaterWidget.h"
#include "Surface/WidgetViewFactory.h"

Registration WellbeingViews::registerAll(WidgetViewFactory& factory, const Stores& stores)
{
    Registration all;
    const Stores s = stores;
    all += factory.registerView<FocusWidget>(WidgetKind::focus, [s](const WidgetViewContext& c) {
        return new FocusWidget(c.palette, c.inNotch, c.state, s.focus, s.settings, c.prefs, s.clock);
    });
    all += factory.registerView<WaterWidget>(WidgetKind::water, [s](const WidgetViewContext& c) {
        return new WaterWidget(c.palette, c.inNotch, c.state, s.water, s.settings, s.clock);
    });
    all += factory.registerView<MoodWidget>(WidgetKind::mood, [s](const WidgetViewContext& c) {
        return new MoodWidget(c.palette, c.inNotch, s.mood, s.settings, s.gratitude, s.clock);
    });
    all += factory.registerView<ScreenTimeWidget>(WidgetKind::screenTime, [s](const WidgetViewContext& c) {
        return new ScreenTimeWidget(c.palette, c.inNotch, c.state, s.history, s.settings, s.clock, kScreenTimeBarWidth);
    });
    return all;
}
