#pragma once

#include "Core/LiveWallpaperID.h"
#include "Ui/Palette.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class AppState;
class PreferencesStore;
class QWidget;

// What the root view needs to know of the user's imported wallpaper.
struct CustomWallpaperInfo {
    enum class Kind { svg, image };
    QString id;
    Kind kind = Kind::image;
    std::optional<bool> animated; // the user's choice for an SVG
    bool operator==(const CustomWallpaperInfo&) const = default;
};

// The seams through which the wallpaper engine, the imported wallpapers and
// the wellbeing overlay reach the desktop windows. Each provider is optional:
// without one, the root view falls back to what it can draw itself (the
// ambient picture, no overlay). Owners call notifyChanged() whenever an input
// of theirs changes (the focus session starts or ends, the wallpaper library
// changes, a scene decision may differ) so every desktop window re-evaluates.
//
// Main thread only.
class BackgroundProviders : public QObject
{
    Q_OBJECT
public:
    using SceneDecider = std::function<LiveWallpaperID(const PreferencesStore&, const AppState&)>;
    using ScenePalette = std::function<std::optional<Palette>(LiveWallpaperID)>;
    using ActiveCustomWallpaper = std::function<std::optional<CustomWallpaperInfo>(const PreferencesStore&)>;
    // Builds the view that plays a scene; animated follows the motion setting.
    using SceneViewFactory = std::function<QWidget*(LiveWallpaperID scene, bool animated, QWidget* parent)>;
    // Hands a new scene or motion setting to a view the factory made, so it
    // cross-fades or fades to its still frame instead of starting over;
    // false when the view cannot take it (it is then replaced).
    using SceneViewUpdater = std::function<bool(QWidget* view, LiveWallpaperID scene, bool animated)>;
    using CustomViewFactory
        = std::function<QWidget*(const CustomWallpaperInfo& wallpaper, bool animate, QWidget* parent)>;
    using OverlayFactory = std::function<QWidget*(AppState& state, QWidget* parent)>;
    // Builds a still picture of a scene at the moment it is drawn.
    using SceneStillFactory = std::function<QWidget*(LiveWallpaperID scene, QWidget* parent)>;
    // Builds what the "transparent" mode shows: the desktop's own picture
    // where windows cannot be see-through, nothing where they can.
    using DesktopPictureViewFactory = std::function<QWidget*(QWidget* parent)>;

    explicit BackgroundProviders(QObject* parent = nullptr);

    void setSceneDecider(SceneDecider decider);
    void setScenePalette(ScenePalette palette);
    void setActiveCustomWallpaper(ActiveCustomWallpaper active);
    void setSceneViewFactory(SceneViewFactory factory);
    void setSceneViewUpdater(SceneViewUpdater updater);
    void setCustomViewFactory(CustomViewFactory factory);
    void setOverlayFactory(OverlayFactory factory);
    void setDesktopPictureViewFactory(DesktopPictureViewFactory factory);
    void setSceneStillFactory(SceneStillFactory factory);

    // Providers that draw the same decisions as still pictures (scenes as
    // stills, imported wallpapers unanimated), for views that are drawn
    // into pictures rather than shown; they follow this one's changes.
    // "Transparent" shows nothing until the caller gives them a desktop
    // picture view factory of its own.
    BackgroundProviders* makeStills(QObject* parent) const;
    // The scene of live mode: the decider's choice, else the user's pick.
    LiveWallpaperID scene(const PreferencesStore& prefs, const AppState& state) const;
    // The scene's widget palette, else the stand-in.
    Palette paletteOf(LiveWallpaperID scene) const;
    std::optional<CustomWallpaperInfo> activeCustomWallpaper(const PreferencesStore& prefs) const;
    // Null when no factory is set (or it declines).
    QWidget* makeSceneView(LiveWallpaperID scene, bool animated, QWidget* parent) const;
    // False when no updater is set or it declines.
    bool updateSceneView(QWidget* view, LiveWallpaperID scene, bool animated) const;
    QWidget* makeCustomView(const CustomWallpaperInfo& wallpaper, bool animate, QWidget* parent) const;
    QWidget* makeOverlay(AppState& state, QWidget* parent) const;
    // Null when no factory is set: the window is left clear.
    QWidget* makeDesktopPictureView(QWidget* parent) const;
    bool hasSceneViews() const { return bool(m_sceneView); }

    void notifyChanged() { Q_EMIT changed(); }

Q_SIGNALS:
    // A provider was set or an input behind one changed.
    void changed();

private:
    SceneDecider m_decider;
    ScenePalette m_palette;
    ActiveCustomWallpaper m_active;
    SceneViewFactory m_sceneView;
    SceneViewUpdater m_sceneUpdater;
    CustomViewFactory m_customView;
    OverlayFactory m_overlay;
    DesktopPictureViewFactory m_desktopPicture;
    SceneStillFactory m_sceneStill;
};
