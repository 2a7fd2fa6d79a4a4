#include "Features/Everyday/EverydayFeatureModule.h"

#include "Features/Everyday/EverydayModule.h"

EverydayFeatureModule::EverydayFeatureModule(AppState& state)
    : m_state(state)
{
}

void EverydayFeatureModule::registerWith(Registries& registries)
{
    EverydayModule::registerWidgets(registries.views);
}

void EverydayFeatureModule::start()
{
    EverydayModule::start(m_state);
}
