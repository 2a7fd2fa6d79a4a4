#pragma once

#include "Surface/FeatureModule.h"
#include "Wallpapers/Engine/LiveWallpaperView.h"

#include <QString>
#include <functional>
#include <memory>

class BackgroundProviders;
class CustomWallpaperStore;
class FileManager;
class HeifDecoder;
class QClipboard;
class QThreadPool;
class QWidget;
class WallpaperResolver;
struct FeatureContext;

// The user's own wallpapers and the wallpaper settings: the library in the
// data folder, the view that shows an imported wallpaper on every desktop in
// the custom background mode, the tray menu's list of them, and the
// Wallpaper pane of the settings window (scenes, the user's wallpapers with
// the AI prompt, widget opacity and the other backgrounds).
class CustomWallpapersModule : public FeatureModule
{
public:
    struct Services {
        // The wallpaper folder.
        QString folder;
        // The session's desktop signals and timers, for the scene previews
        // and the playing SVGs.
        LiveWallpaperView::Environment views;
        BackgroundProviders& backgrounds;
        WallpaperResolver& resolver;
        FileManager& files;
        QClipboard* clipboard = nullptr;
        std::function<bool(const QString& url)> openUrl;
        // Where pictures are decoded and stills drawn.
        QThreadPool& pool;
        // Asks for a file to import; empty when the user cancels. A file
        // dialog when not given.
        std::function<QString(QWidget* parent)> pickFile;
        // HEIC photos; none refuses them.
        const HeifDecoder* heif = nullptr;
    };

    explicit CustomWallpapersModule(Services services);
    ~CustomWallpapersModule() override;

    QString name() const override { return QStringLiteral("customwallpapers"); }
    void registerWith(FeatureContext& context) override;
    void start() override;
    void stopping() override;

    CustomWallpaperStore* store() const { return m_store.get(); }

private:
    Services m_services;
    std::unique_ptr<CustomWallpaperStore> m_store;
};
