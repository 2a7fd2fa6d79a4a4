/*
 * Joins the user's imported wallpapers to the rest of the program. Registering builds the store
 * first, since the callbacks handed out after it work on that one store: which wallpaper is
 * active, the view that shows it, the tray menu's list and the settings pane. Changes travel the
 * other way through the store's signal, which makes the background providers notify their
 * listeners. Starting and stopping are passed on to the store, and do nothing before registration
 * has made one.
 */
#include "Features/CustomWallpapers/CustomWallpapersModule.h"

#include "Features/CustomWallpapers/CustomWallpaperStore.h"
#include "Features/CustomWallpapers/CustomWallpaperView.h"
#include "Features/CustomWallpapers/StillRenderer.h"
#include "Features/CustomWallpapers/WallpaperPane.h"
#include "Surface/FeatureContext.h"
#include "Surface/MenuProviders.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Ui/BackgroundProviders.h"

#include <QFileDialog>

namespace {

QString pickWithDialog(QWidget* parent)
{
    QStringList patterns = CustomWallpaperStore::acceptedPatterns();
    // The dialog reads the patterns between the parentheses, separated by spaces: "*.a" and "*.b"
    // would become "Wallpapers (*.a *.b)".
    const QString filter = QStringLiteral("Wallpapers (%1)").arg(patterns.join(QLatin1Char(' ')));
    QFileDialog dialog(parent, QStringLiteral("Choose the wallpaper file your AI made (or any image)."));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Add"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

CustomWallpaperInfo infoOf(const CustomWallpaper& wallpaper)
{
    return CustomWallpaperInfo {wallpaper.id,
        wallpaper.kind == CustomWallpaper::Kind::svg ? CustomWallpaperInfo::Kind::svg
                                                     : CustomWallpaperInfo::Kind::image,
        wallpaper.animated};
}

} // namespace

CustomWallpapersModule::CustomWallpapersModule(Services services)
    : m_services(std::move(services))
{
    if (!m_services.pickFile)
        m_services.pickFile = pickWithDialog;
}

// Defined here, where the store is a complete type: the header only declares it, and the
// unique_ptr must be able to delete it.
CustomWallpapersModule::~CustomWallpapersModule() = default;

void CustomWallpapersModule::registerWith(FeatureContext& context)
{
    // The lambdas below capture the pool through this reference, which binds to the pool itself
    // and not to a local, so they may run after this function has returned.
    QThreadPool& pool = m_services.pool;
    m_store = std::make_unique<CustomWallpaperStore>(m_services.folder,
        CustomWallpaperStore::Services {context.prefs, context.analytics, context.clock, context.scheduler,
            [&pool](const QString& svg, const QString& output, std::function<void(bool)> done) {
                return std::make_unique<StillRenderer>(svg, output, std::move(done), pool);
            },
            m_services.heif});
    CustomWallpaperStore* store = m_store.get();

    BackgroundProviders& backgrounds = m_services.backgrounds;
    backgrounds.setActiveCustomWallpaper([store](const PreferencesStore& prefs) -> std::optional<CustomWallpaperInfo> {
        const auto active = store->active(prefs);
        return active ? std::optional(infoOf(*active)) : std::nullopt;
    });
    const LiveWallpaperView::Environment views = m_services.views;
    backgrounds.setCustomViewFactory(
        [store, views, &pool](const CustomWallpaperInfo& info, bool animate, QWidget* parent) -> QWidget* {
            // The info is matched by id against the library as it is now, so a wallpaper removed
            // in the meantime gives null. The view keeps its own copy of the wallpaper.
            for (const CustomWallpaper& wallpaper : store->wallpapers()) {
                if (wallpaper.id == info.id)
                    return new CustomWallpaperView(*store, wallpaper, animate, views, pool, parent);
            }
            return nullptr;
        });
    // Every desktop follows an import, a removal or an animation switch.
    QObject::connect(
        store, &CustomWallpaperStore::wallpapersChanged, &backgrounds, [&backgrounds] { backgrounds.notifyChanged(); });

    m_registrations += context.menus.provide(&MenuProviders::customWallpapers, [store] {
        QList<MenuProviders::CustomWallpaper> items;
        for (const CustomWallpaper& wallpaper : store->wallpapers())
            items.append({wallpaper.id, wallpaper.name});
        return items;
    });

    // Must come after the store is made, as it is dereferenced here. The pane's factory keeps a
    // copy of this bundle.
    const WallpaperPane::Services pane {context.state, context.prefs, context.defaults, context.analytics, *store,
        m_services.resolver, backgrounds, m_services.views, m_services.files, m_services.clipboard, m_services.openUrl,
        pool, m_services.pickFile};
    m_registrations += context.panes.registerPane(
        SettingsTab::wallpaper, [pane](const SettingsPaneContext&) { return new WallpaperPane(pane); });
}

void CustomWallpapersModule::start()
{
    if (m_store)
        m_store->start();
}

void CustomWallpapersModule::stopping()
{
    // Stopped but not destroyed: the callbacks given out at registration still hold its plain
    // pointer.
    if (m_store)
        m_store->stop();
}
