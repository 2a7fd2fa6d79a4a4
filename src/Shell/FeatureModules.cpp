#include "Shell/FeatureModules.h"

#include "Features/Everyday/EverydayFeatureModule.h"
#include "Features/GitHub/GitHubModule.h"
#include "Features/Integrations/IntegrationConnectionsSource.h"
#include "Features/Integrations/IntegrationsModule.h"
#include "Features/Media/MediaModule.h"
#include "Features/Notch/NotchModule.h"
#include "Features/Revenue/RevenueModule.h"
#include "Features/Storage/StorageModule.h"
#include "Features/Storage/StorageStore.h"
#include "Features/System/SystemModule.h"
#include "Platform/AppPaths.h"
#include "Platform/FileManager.h"
#include "Platform/MediaPlayers.h"
#include "Platform/Sound.h"
#include "Platform/WakeNotifier.h"
#include "State/UsageStore.h"

#include <QGuiApplication>

std::vector<std::unique_ptr<FeatureModule>> FeatureModules::production(AppState& state, CalendarSource& calendar)
{
    std::vector<std::unique_ptr<FeatureModule>> modules;
    modules.push_back(std::make_unique<SystemModule>(
        SystemWidgetViews::Services {[] { return UsageStore::shared().averageActiveSeconds(14); }}));
    modules.push_back(std::make_unique<RevenueModule>());
    modules.push_back(std::make_unique<GitHubModule>());
    modules.push_back(std::make_unique<IntegrationsModule>(state, IntegrationConnectionsSource::shared()));
    auto media = std::make_unique<MediaModule>(state,
        MediaModule::Services {WakeNotifier::system(), Sound::system(), MediaPlayers::system(), FileManager::system(),
            {}, QGuiApplication::clipboard(), AppPaths::applicationSupport() + QStringLiteral("/Clipboard")});
    // Files dropped on the notch panel go onto the shelf.
    NotchModule::setDropTarget(&media->dropTarget());
    modules.push_back(std::move(media));
    modules.push_back(std::make_unique<StorageModule>(StorageStore::shared()));
    modules.push_back(std::make_unique<EverydayFeatureModule>(state, calendar));
    return modules;
}
