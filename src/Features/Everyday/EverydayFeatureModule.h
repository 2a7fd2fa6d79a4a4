#pragma once

#include "Surface/FeatureModule.h"

class AppState;
class CalendarSource;

// The everyday widgets as the Shell assembles them: their views and options
// panels, and the everyday engine started at its point of start-up.
class EverydayFeatureModule : public FeatureModule
{
public:
    EverydayFeatureModule(AppState& state, CalendarSource& calendar);

    QString name() const override { return QStringLiteral("everyday"); }
    void registerWith(FeatureContext& context) override;
    void start() override;

private:
    AppState& m_state;
    CalendarSource& m_calendar;
};
