#include "Features/Everyday/EverydayFeatureModule.h"

#include "Features/Everyday/EverydayModule.h"

EverydayFeatureModule::EverydayFeatureModule(AppState& state, CalendarSource& calendar)
    : m_state(state)
    , m_calendar(calendar)
{
}

void EverydayFeatureModule::registerWith(Registries& registries)
{
    EverydayModule::registerWidgets(registries.views);
}

void EverydayFeatureModule::start()
{
    EverydayModule::start(m_state, m_calendar);
}
