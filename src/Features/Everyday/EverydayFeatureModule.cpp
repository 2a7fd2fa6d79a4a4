#include "Features/Everyday/EverydayFeatureModule.h"

#include "Features/Everyday/EverydayModule.h"
#include "Surface/FeatureContext.h"

EverydayFeatureModule::EverydayFeatureModule(AppState& state, CalendarSource& calendar)
    : m_state(state)
    , m_calendar(calendar)
{
}

void EverydayFeatureModule::registerWith(FeatureContext& context)
{
    EverydayModule::registerWidgets(context.views);
}

void EverydayFeatureModule::start()
{
    EverydayModule::start(m_state, m_calendar);
}
