#pragma once

#include "Core/LiveWallpaperID.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <vector>

class OnboardingChip;
class PreferencesStore;

// The first feature page: a scene playing in a framed preview and three
// chips; a chip makes its scene the live background at once.
class OnboardingWallpapersPage : public QWidget
{
    Q_OBJECT
public:
    // Builds the view that plays a scene; null leaves the frame empty.
    using SceneFactory = std::function<QWidget*(LiveWallpaperID scene, QWidget* parent)>;

    static const std::vector<LiveWallpaperID>& scenes();
    // The scene previewed and highlighted: the stored live scene when the
    // background is live and the scene is one of the three, else jellies.
    static LiveWallpaperID shownScene(const PreferencesStore& prefs);

    OnboardingWallpapersPage(
        const QColor& tint, PreferencesStore& prefs, SceneFactory makeScene, QWidget* parent = nullptr);

    LiveWallpaperID shown() const { return m_shown; }
    OnboardingChip* chip(LiveWallpaperID scene) const;
    QWidget* sceneView() const { return m_scene; }

private:
    void refresh();
    void choose(LiveWallpaperID scene);

    QColor m_tint;
    PreferencesStore& m_prefs;
    SceneFactory m_makeScene;
    LiveWallpaperID m_shown;
    QWidget* m_frame;
    QWidget* m_scene = nullptr;
    std::vector<OnboardingChip*> m_chips;
};
