/*
 * Bundles the shared services the pet needs when the module is registered, then hands that one
 * bundle to the settings pane and the pet views. Registration has to come first, since both read
 * it.
 */
#include "Features/Pet/PetModule.h"

#include "Features/Pet/PetRootView.h"
#include "Features/Pet/PetSettingsPane.h"
#include "Surface/FeatureContext.h"
#include "Surface/Settings/SettingsPaneRegistry.h"

PetModule::PetModule(PetCues& cues, BackgroundProviders& backgrounds, WindowCoverage& coverage)
    : m_cues(cues)
    , m_backgrounds(backgrounds)
    , m_coverage(coverage)
{
}

void PetModule::registerWith(FeatureContext& context)
{
    m_services.emplace(PetServices {
        context.state, context.prefs, m_cues, m_backgrounds, context.screens, m_coverage, context.clock, m_random});
    Analytics& analytics = context.analytics;
    // The factory holds `this` and the analytics by reference, so both must outlive the
    // registration.
    m_registrations
        += context.panes.registerPane(SettingsTab::pet, [this, &analytics](const SettingsPaneContext& pane) {
               return new PetSettingsPane(*m_services, analytics, pane);
           });
}

QWidget* PetModule::makeRootView(const ScreenInfo& screen)
{
    if (!m_services)
        return nullptr;
    return new PetRootView(*m_services, screen);
}
