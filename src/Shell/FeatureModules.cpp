#include "Shell/FeatureModules.h"

#include "Features/Everyday/EverydayFeatureModule.h"
#include "Features/GitHub/GitHubModule.h"
#include "Features/Integrations/IntegrationConnectionsSource.h"
#include "Features/Integrations/IntegrationsModule.h"
#include "Features/Revenue/RevenueModule.h"
#include "Features/Storage/StorageModule.h"
#include "Features/Storage/StorageStore.h"
#include "Features/System/SystemModule.h"
#include "Features/Wellbeing/WellbeingModule.h"
#include "Platform/AppPaths.h"
#include "Platform/SecretStore.h"
#include "Platform/Sound.h"
#include "Platform/WakeNotifier.h"
#include "Platform/WindowCoverage.h"
#include "State/PetCues.h"
#include "State/UsageStore.h"
#include "Ui/BackgroundProviders.h"
#include "Wallpapers/Resolver/WallpaperResolver.h"

std::vector<std::unique_ptr<FeatureModule>> FeatureModules::production(AppState& state, CalendarSource& calendar)
{
    std::vector<std::unique_ptr<FeatureModule>> modules;
    modules.push_back(std::make_unique<SystemModule>(
        SystemWidgetViews::Services {[] { return UsageStore::shared().averageActiveSeconds(14); }}));
    modules.push_back(std::make_unique<RevenueModule>());
    modules.push_back(std::make_unique<GitHubModule>());
    modules.push_back(
        std::make_unique<IntegrationsModule>(state, IntegrationConnectionsSource::shared(), SecretStore::system()));
    modules.push_back(std::make_unique<StorageModule>(StorageStore::shared()));
    modules.push_back(std::make_unique<EverydayFeatureModule>(state, calendar));
    modules.push_back(std::make_unique<WellbeingModule>(
        WellbeingModule::Services {WakeNotifier::system(), WindowCoverage::system(), BackgroundProviders::shared(),
            WallpaperResolver::shared(), PetCues::shared(), AppPaths::usageDatabase(), &calendar, &Sound::system()}));
    return modules;
}

PetCues& PetCues::shared()
{
    static auto* cues = new PetCues;
    return *cues;
}
