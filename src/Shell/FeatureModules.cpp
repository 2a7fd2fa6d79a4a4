/*
 * Builds the program's feature modules and wires them to the session's objects and the platform's
 * services. The modules are only constructed here: the caller receives the list and later
 * registers its entries in list order. Values that can change or do not exist yet are handed over
 * as lambdas, so they are read when a module asks and not while the list is built. The onboarding
 * entry also reaches two earlier modules through plain pointers taken before those modules move
 * into the list.
 */
#include "Shell/FeatureModules.h"

#include "Core/BackgroundJobs.h"
#include "Features/Connected/ConnectedModule.h"
#include "Features/Connected/MemoriesStore.h"
#include "Features/CustomWallpapers/CustomWallpapersModule.h"
#include "Features/Everyday/EverydayFeatureModule.h"
#include "Features/GitHub/GitHubModule.h"
#include "Features/Integrations/IntegrationsModule.h"
#include "Features/Media/MediaModule.h"
#include "Features/Notch/NotchModule.h"
#include "Features/Onboarding/OnboardingModule.h"
#include "Features/Pet/PetModule.h"
#include "Features/Pet/PetPortraitView.h"
#include "Features/Pet/SystemPetRandom.h"
#include "Features/Revenue/RevenueModule.h"
#include "Features/Settings/SettingsFeature.h"
#include "Features/Storage/StorageModule.h"
#include "Features/System/SystemModule.h"
#include "Features/Wellbeing/WellbeingModule.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/AppPaths.h"
#include "Platform/ClipboardReader.h"
#include "Platform/Clock.h"
#include "Platform/DesktopSources.h"
#include "Platform/DisplayActivity.h"
#include "Platform/FileDragProbe.h"
#include "Platform/FileManager.h"
#include "Platform/HeifDecoder.h"
#include "Platform/MediaPlayers.h"
#include "Platform/MountWatcher.h"
#include "Platform/PanelWindowing.h"
#include "Platform/PhotoLibrary.h"
#include "Platform/PointerSource.h"
#include "Platform/ReduceMotion.h"
#include "Platform/Scheduler.h"
#include "Platform/SecretStore.h"
#include "Platform/ShareService.h"
#include "Platform/Sound.h"
#include "Platform/Thumbnails.h"
#include "Platform/Volumes.h"
#include "Platform/WakeNotifier.h"
#include "Platform/WindowActivation.h"
#include "Platform/WindowCoverage.h"
#include "Sampling/LocationManager.h"
#include "Sampling/ReverseGeocoder.h"
#include "Shell/ProgramServices.h"
#include "Shell/Session.h"
#include "Shell/WellbeingReminderSwitches.h"
#include "State/PetCues.h"
#include "State/PreferencesStore.h"
#include "State/UsageStore.h"
#include "Ui/BackgroundProviders.h"
#include "Ui/Palette.h"
#include "Wallpapers/Resolver/WallpaperResolver.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

// The modules and their lambdas keep references to the session, the state and the calendar source,
// so all three must outlive the returned list; KivoApplication::run ensures this by declaring them
// before the hubs that hold it. A QGuiApplication must already exist, because the clipboard is
// fetched while the list is built.
FeatureModules::List FeatureModules::production(Session& session, AppState& state, CalendarSource& calendar)
{
    List modules;
    // The 14-day average is worked out at each call, so the widgets get the usage store's current
    // figure and not one frozen at start-up.
    modules.push_back(std::make_unique<SystemModule>(
        SystemWidgetViews::Services {[&session] { return session.usage().averageActiveSeconds(14); }},
        session.location()));
    modules.push_back(std::make_unique<RevenueModule>());
    modules.push_back(std::make_unique<GitHubModule>());
    modules.push_back(std::make_unique<IntegrationsModule>(state,
        IntegrationsModule::Services {SecretStore::system(), session.endpoints(),
            [&session] { return session.location().coordinate(); },
            [&session](const GeoCoordinate& coordinate, std::function<void(const std::optional<QString>&)> done) {
                // The inner callback holds its own copy of done, so the answer can still be
                // delivered after this lambda has returned.
                session.geocoder().reverseGeocode(
                    coordinate, [done](const std::optional<ReverseGeocoder::Placemark>& placemark) {
                        // One name is passed on: the locality if there is one, else the
                        // administrative area. With locality "Lyon" and area "Rhône" the result is
                        // "Lyon"; with the area alone it is "Rhône"; with no placemark, or one
                        // that has neither, it is nullopt.
                        done(placemark ? (placemark->locality ? placemark->locality : placemark->administrativeArea)
                                       : std::nullopt);
                    });
            }}));
    modules.push_back(std::make_unique<MediaModule>(state,
        MediaModule::Services {WakeNotifier::system(), Sound::system(), MediaPlayers::system(), FileManager::system(),
            {}, QGuiApplication::clipboard(), AppPaths::applicationSupport() + QStringLiteral("/Clipboard"),
            &Thumbnails::system(), &ClipboardReader::system()}));
    auto wellbeing = std::make_unique<WellbeingModule>(
        WellbeingModule::Services {WakeNotifier::system(), WindowCoverage::system(), session.backgrounds(),
            session.wallpaperResolver(), session.petCues(), AppPaths::usageDatabase(), &calendar, &Sound::system()});
    // Taken before the move, which leaves the local unique_ptr null. The pointer stays good while
    // the list grows, since the vector relocates its unique_ptrs and not the modules they own.
    WellbeingModule* wellbeingModule = wellbeing.get();
    modules.push_back(std::move(wellbeing));
    modules.push_back(std::make_unique<EverydayFeatureModule>(EverydayFeatureModule::Services {
        calendar, session.location(), session.endpoints(), &WakeNotifier::system(), &DesktopSources::system()}));
    // The palette is resolved anew at each call, so a changed preference or background shows in
    // the next one.
    auto connected = std::make_unique<ConnectedModule>(ConnectedModule::Services {session.endpoints(),
        &WakeNotifier::system(), AppPaths::caches() + QStringLiteral("/TeamLogos"),
        [&session, &state] { return Palette::resolve(session.prefs(), state, session.backgrounds()); },
        &ShareService::system(), QGuiApplication::clipboard(), &PhotoLibrary::system(),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        [&session](const GeoCoordinate& where, std::function<void(std::optional<QString>)> done) {
            session.geocoder().reverseGeocode(where, [done](const std::optional<ReverseGeocoder::Placemark>& mark) {
                // Unlike the integrations' lookup, this one keeps both names: "Lyon" and "Rhône"
                // give "Lyon, Rhône", and a single name stands without a comma. With neither, the
                // answer is nullopt, not an empty string.
                QStringList parts;
                if (mark && mark->locality)
                    parts.append(*mark->locality);
                if (mark && mark->administrativeArea)
                    parts.append(*mark->administrativeArea);
                done(parts.isEmpty() ? std::nullopt : std::optional<QString>(parts.join(QStringLiteral(", "))));
            });
        }});
    // Kept for the onboarding entry below, again read before the move empties the local pointer.
    ConnectedModule* connectedModule = connected.get();
    modules.push_back(std::move(connected));
    modules.push_back(std::make_unique<StorageModule>(
        Volumes::createSystem(), MountWatcher::createSystem(), &WakeNotifier::system()));
    modules.push_back(std::make_unique<PetModule>(session.petCues(), session.backgrounds(), WindowCoverage::system()));
    modules.push_back(std::make_unique<NotchModule>(NotchModule::Services {
        PointerSource::system(), FileDragProbe::system(), PanelWindowing::system(), session.backgrounds()}));
    modules.push_back(std::make_unique<CustomWallpapersModule>(
        CustomWallpapersModule::Services {AppPaths::applicationSupport() + QStringLiteral("/Wallpapers"),
            LiveWallpaperView::Environment {&WindowCoverage::system(), &DisplayActivity::system(),
                &ReduceMotion::system(), &Clock::system(), &Scheduler::system(), {}, {}, {}},
            session.backgrounds(), session.wallpaperResolver(), FileManager::system(), QGuiApplication::clipboard(),
            [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }, BackgroundJobs::pool(), {},
            &HeifDecoder::system()}));
    // The wizard switches the running wellbeing settings, which exist once
    // that feature has registered.
    auto reminders = std::make_shared<std::unique_ptr<WellbeingReminderSwitches>>();
    // Held by shared_ptr so that the lambda capturing it can be copied; the copies share one
    // generator, which lives as long as the last of them.
    auto petRandom = std::make_shared<SystemPetRandom>();
    modules.push_back(std::make_unique<OnboardingModule>(OnboardingModule::Services {session.backgrounds(),
        WindowCoverage::system(), DisplayActivity::system(), WindowActivation::system(),
        [wellbeingModule, reminders]() -> ReminderSwitches* {
            // Asked before the settings exist, this returns null and tries again at the next call.
            // Once made, the same switches come back each time. They belong to the shared holder,
            // so a caller must not delete the pointer.
            if (!*reminders && wellbeingModule->settings())
                *reminders = std::make_unique<WellbeingReminderSwitches>(*wellbeingModule->settings());
            return reminders->get();
        },
        [petRandom](PetKind kind, const QColor& accent, QWidget* parent) -> QWidget* {
            // The portrait gets the generator by reference, so it must not outlive the lambda that
            // keeps petRandom alive.
            auto* portrait = new PetPortraitView(Clock::system(), *petRandom, parent);
            portrait->showPet(kind, PetStyle::natural, accent, 70, true);
            return portrait;
        },
        // Photo memories ask for the Pictures folder as the wizard ends.
        [connectedModule] {
            // The store is looked up when the wizard ends, not now; if there is none by then,
            // nothing happens.
            if (MemoriesStore* memories = connectedModule->memories())
                memories->preferencesChanged(true);
        }}));
    // KivoApplication::run looks this module up by type and dereferences the result unchecked, so
    // the entry has to stay in the list. Its services are put together when the module calls the
    // lambda.
    modules.push_back(
        std::make_unique<SettingsFeature>([&session, &state] { return ProgramServices::settings(session, state); }));
    return modules;
}
