#include "Shell/FeatureModules.h"

#include "Features/Everyday/EverydayFeatureModule.h"
#include "Features/GitHub/GitHubModule.h"
#include "Features/Integrations/IntegrationsModule.h"
#include "Features/Media/MediaModule.h"
#include "Features/Notch/NotchModule.h"
#include "Features/Pet/PetModule.h"
#include "Features/Revenue/RevenueModule.h"
#include "Features/Settings/SettingsFeature.h"
#include "Features/Storage/StorageModule.h"
#include "Features/System/SystemModule.h"
#include "Features/Wellbeing/WellbeingModule.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/AppPaths.h"
#include "Platform/FileDragProbe.h"
#include "Platform/FileManager.h"
#include "Platform/MediaPlayers.h"
#include "Platform/MountWatcher.h"
#include "Platform/PanelWindowing.h"
#include "Platform/PointerSource.h"
#include "Platform/SecretStore.h"
#include "Platform/Sound.h"
#include "Platform/Volumes.h"
#include "Platform/WakeNotifier.h"
#include "Platform/WindowCoverage.h"
#include "Sampling/LocationManager.h"
#include "Sampling/ReverseGeocoder.h"
#include "Shell/ProgramServices.h"
#include "State/PetCues.h"
#include "State/UsageStore.h"
#include "Ui/BackgroundProviders.h"
#include "Wallpapers/Resolver/WallpaperResolver.h"

#include <QGuiApplication>

FeatureModules::List FeatureModules::production(AppState& state, CalendarSource& calendar)
{
    List modules;
    modules.push_back(std::make_unique<SystemModule>(
        SystemWidgetViews::Services {[] { return UsageStore::shared().averageActiveSeconds(14); }},
        LocationManager::shared()));
    modules.push_back(std::make_unique<RevenueModule>());
    modules.push_back(std::make_unique<GitHubModule>());
    modules.push_back(std::make_unique<IntegrationsModule>(state,
        IntegrationsModule::Services {SecretStore::system(), ServiceEndpoints::shared(),
            [] { return LocationManager::shared().coordinate(); },
            [](const GeoCoordinate& coordinate, std::function<void(const std::optional<QString>&)> done) {
                ReverseGeocoder::shared().reverseGeocode(
                    coordinate, [done](const std::optional<ReverseGeocoder::Placemark>& placemark) {
                        done(placemark ? (placemark->locality ? placemark->locality : placemark->administrativeArea)
                                       : std::nullopt);
                    });
            }}));
    modules.push_back(std::make_unique<MediaModule>(state,
        MediaModule::Services {WakeNotifier::system(), Sound::system(), MediaPlayers::system(), FileManager::system(),
            {}, QGuiApplication::clipboard(), AppPaths::applicationSupport() + QStringLiteral("/Clipboard")}));
    modules.push_back(std::make_unique<WellbeingModule>(
        WellbeingModule::Services {WakeNotifier::system(), WindowCoverage::system(), BackgroundProviders::shared(),
            WallpaperResolver::shared(), PetCues::shared(), AppPaths::usageDatabase(), &calendar, &Sound::system()}));
    modules.push_back(std::make_unique<EverydayFeatureModule>(EverydayFeatureModule::Services {
        calendar, LocationManager::shared(), ServiceEndpoints::shared(), &WakeNotifier::system()}));
    modules.push_back(std::make_unique<StorageModule>(
        Volumes::createSystem(), MountWatcher::createSystem(), &WakeNotifier::system()));
    modules.push_back(
        std::make_unique<PetModule>(PetCues::shared(), BackgroundProviders::shared(), WindowCoverage::system()));
    modules.push_back(std::make_unique<NotchModule>(NotchModule::Services {
        PointerSource::system(), FileDragProbe::system(), PanelWindowing::system(), BackgroundProviders::shared()}));
    modules.push_back(std::make_unique<SettingsFeature>([&state] { return ProgramServices::settings(state); }));
    return modules;
}
