#pragma once

#include "Core/LiveWallpaperID.h"

#include <QWidget>
#include <memory>

class Clock;
class LayerRenderer;

// One scene as a still picture of the moment it is drawn: the scene time
// follows the wall clock, so a picture drawn a minute later shows the scene
// a minute on. For pictures handed to the desktop's own wallpaper setting;
// it never animates and draws only when asked to paint.
class SceneStillView : public QWidget
{
    Q_OBJECT
public:
    SceneStillView(LiveWallpaperID scene, Clock& clock, QWidget* parent = nullptr);
    ~SceneStillView() override;

    LiveWallpaperID scene() const { return m_scene; }
    // The scene time of a moment: seconds into the day, past the scenes'
    // first second (where some still gather themselves).
    static double sceneTimeAt(const QDateTime& moment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LiveWallpaperID m_scene;
    Clock& m_clock;
    std::unique_ptr<LayerRenderer> m_renderer;
    QSize m_builtSize;
};
