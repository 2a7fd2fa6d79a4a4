#pragma once

#include "Surface/FeatureModule.h"

class AppState;

// The everyday widgets as one feature: the clock and its faces, the agenda,
// birthdays, hourly forecast, moon, world clocks, word of the day and the
// sticky note with its editor. Registers their views, the clock, world-clock
// and sticky-note options and the tray menu's sticky-note entry; starting it
// starts the everyday engine.
class EverydayModule : public FeatureModule
{
public:
    explicit EverydayModule(AppState& state);

    QString name() const override { return QStringLiteral("everyday"); }
    void registerWith(Registries& registries) override;
    void start() override;

    // The views and panels alone, on the program's shared stores.
    static void registerWidgets(WidgetViewFactory& factory);

private:
    AppState& m_state;
};
