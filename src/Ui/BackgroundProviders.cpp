#include "Ui/BackgroundProviders.h"

#include "State/PreferencesStore.h"

BackgroundProviders::BackgroundProviders(QObject* parent)
    : QObject(parent)
{
}

void BackgroundProviders::setSceneDecider(SceneDecider decider)
{
    m_decider = std::move(decider);
    Q_EMIT changed();
}

void BackgroundProviders::setScenePalette(ScenePalette palette)
{
    m_palette = std::move(palette);
    Q_EMIT changed();
}

void BackgroundProviders::setActiveCustomWallpaper(ActiveCustomWallpaper active)
{
    m_active = std::move(active);
    Q_EMIT changed();
}

void BackgroundProviders::setSceneViewFactory(SceneViewFactory factory)
{
    m_sceneView = std::move(factory);
    Q_EMIT changed();
}

// Emits nothing, unlike the other setters: the updater affects only how a later scene change
// reaches an existing view, not what is shown now.
void BackgroundProviders::setSceneViewUpdater(SceneViewUpdater updater)
{
    m_sceneUpdater = std::move(updater);
}

void BackgroundProviders::setCustomViewFactory(CustomViewFactory factory)
{
    m_customView = std::move(factory);
    Q_EMIT changed();
}

void BackgroundProviders::setOverlayFactory(OverlayFactory factory)
{
    m_overlay = std::move(factory);
    Q_EMIT changed();
}

void BackgroundProviders::setSceneStillFactory(SceneStillFactory factory)
{
    m_sceneStill = std::move(factory);
    Q_EMIT changed();
}

// The functions are copied as they stand at the call, so set them on this object first; afterwards
// only the changed() signal is passed on. No updater is copied, so updateSceneView() on the stills
// answers false and the caller replaces the view.
BackgroundProviders* BackgroundProviders::makeStills(QObject* parent) const
{
    auto* stills = new BackgroundProviders(parent);
    stills->m_decider = m_decider;
    stills->m_palette = m_palette;
    stills->m_active = m_active;
    stills->m_overlay = m_overlay;
    if (m_sceneStill) {
        // Fits the still factory to the scene factory's signature by dropping the animated flag.
        // The function is captured by value, so it does not depend on this object.
        stills->m_sceneView
            = [still = m_sceneStill](LiveWallpaperID scene, bool, QWidget* under) { return still(scene, under); };
    }
    if (m_customView) {
        stills->m_customView = [custom = m_customView](const CustomWallpaperInfo& wallpaper, bool, QWidget* under) {
            // Passes false whatever the caller asked for, so the ordinary factory builds an
            // unanimated view.
            return custom(wallpaper, false, under);
        };
    }
    connect(this, &BackgroundProviders::changed, stills, &BackgroundProviders::notifyChanged);
    return stills;
}

LiveWallpaperID BackgroundProviders::scene(const PreferencesStore& prefs, const AppState& state) const
{
    return m_decider ? m_decider(prefs, state) : prefs.liveWallpaper();
}

Palette BackgroundProviders::paletteOf(LiveWallpaperID scene) const
{
    if (m_palette) {
        if (const auto palette = m_palette(scene))
            return *palette;
    }
    return Palette::sceneStandIn();
}

std::optional<CustomWallpaperInfo> BackgroundProviders::activeCustomWallpaper(const PreferencesStore& prefs) const
{
    return m_active ? m_active(prefs) : std::nullopt;
}

QWidget* BackgroundProviders::makeSceneView(LiveWallpaperID scene, bool animated, QWidget* parent) const
{
    return m_sceneView ? m_sceneView(scene, animated, parent) : nullptr;
}

bool BackgroundProviders::updateSceneView(QWidget* view, LiveWallpaperID scene, bool animated) const
{
    // The order matters: a null view or an unset updater stops the chain before the call, as
    // calling an empty std::function throws.
    return view && m_sceneUpdater && m_sceneUpdater(view, scene, animated);
}

QWidget* BackgroundProviders::makeCustomView(const CustomWallpaperInfo& wallpaper, bool animate, QWidget* parent) const
{
    return m_customView ? m_customView(wallpaper, animate, parent) : nullptr;
}

QWidget* BackgroundProviders::makeOverlay(AppState& state, QWidget* parent) const
{
    return m_overlay ? m_overlay(state, parent) : nullptr;
}

void BackgroundProviders::setDesktopPictureViewFactory(DesktopPictureViewFactory factory)
{
    m_desktopPicture = std::move(factory);
    Q_EMIT changed();
}

QWidget* BackgroundProviders::makeDesktopPictureView(QWidget* parent) const
{
    return m_desktopPicture ? m_desktopPicture(parent) : nullptr;
}
