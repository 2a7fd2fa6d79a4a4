#pragma once

#include "Core/LiveWallpaperID.h"
#include "Wallpapers/Engine/FramePacer.h"

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

class Clock;
class DisplayActivity;
class Layer;
class LayerRenderer;
class ReduceMotion;
class Scheduler;
class SceneGraphSurface;
class TimerHandle;
class WindowCoverage;

// Shows one animated scene. It builds the scene's layer tree at its own size
// and backing scale, cross-fades when the scene changes, stretches the old
// tree at once on a resize and rebuilds 0.3 s after the last one, and runs
// one scene clock for every animation:
//   running - the view is shown and somebody can see it: frames at up to
//             30 fps, down to 15 while they are costly (see FramePacer);
//   paused  - hidden, covered by a fullscreen or maximized window on its
//             screen, screens blanked, or the session locked or switched
//             away: the time stands still and no frame is scheduled;
//   still   - motion is off (the `animated` flag or the desktop's reduce-
//             motion setting): the scene's still frame, no frames scheduled.
// Leaving `paused` the time goes on where it stopped; leaving `still` it
// goes on from the still time. Clicks pass through the view.
class LiveWallpaperView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool animated READ animated WRITE setAnimated NOTIFY animatedChanged)
    Q_PROPERTY(ClockState clockState READ clockState NOTIFY clockStateChanged)
public:
    enum class ClockState { running, paused, still };
    Q_ENUM(ClockState)

    using SceneBuilder = std::function<std::shared_ptr<Layer>(LiveWallpaperID, const QSizeF&, double)>;

    // Where the view learns what it needs; all must be given (the program
    // passes the session's), except the builder.
    struct Environment {
        WindowCoverage* coverage = nullptr;
        DisplayActivity* activity = nullptr;
        ReduceMotion* reduceMotion = nullptr;
        Clock* clock = nullptr;
        Scheduler* scheduler = nullptr;
        SceneBuilder builder; // WallpaperScenes::build when empty
        // Nanoseconds of work, read around each frame's work to pace the
        // frames; the program's processor time when empty (so a busy
        // machine does not count as a costly scene).
        std::function<qint64()> workClockNs;
        // Whether to composite the scene on the GPU through the scene
        // graph (otherwise on the processor); asked when a view is made, as
        // the answer may still be on its way. Empty: the processor.
        std::function<bool()> sceneGraph;
    };

    LiveWallpaperView(LiveWallpaperID wallpaper, bool animated, Environment environment, QWidget* parent = nullptr);
    ~LiveWallpaperView() override;

    LiveWallpaperID wallpaper() const { return m_wallpaper; }
    // A different scene rebuilds with a 0.8 s cross-fade.
    void setWallpaper(LiveWallpaperID wallpaper);
    bool animated() const { return m_animated; }
    // Off fades 0.6 s into the still frame.
    void setAnimated(bool animated);

    ClockState clockState() const { return m_clock; }
    // The scene time the next frame shows.
    double sceneTime() const;
    // The scene time of the still frame: 1000 s, 1003.6 s for breathe (the
    // top of its breath).
    static double stillTime(LiveWallpaperID wallpaper);

    // Frames of the scene drawn so far, scenes built so far, and whether the frame
    // timer is armed (for tests and diagnostics).
    int framesPainted() const { return m_frames; }
    int scenesBuilt() const { return m_builds; }
    bool isFrameTimerActive() const;
    std::chrono::milliseconds frameInterval() const { return m_pacer.interval(); }
    bool isRebuildPending() const;
    bool isFading() const { return m_fading; }
    QSizeF builtSize() const { return m_builtSize; }
    // Draws what the view shows now over (0, 0, width, height).
    void paintFrame(QPainter& painter);

Q_SIGNALS:
    void wallpaperChanged();
    void animatedChanged();
    void clockStateChanged(LiveWallpaperView::ClockState state);
    void framePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void updateClock(bool fade);
    ClockState targetClock() const;
    bool isSeen() const;
    void rebuild(double fadeSeconds, bool eased);
    void scheduleRebuild();
    void runPendingRebuild();
    void startFade(double seconds, bool eased);
    void tick();
    // Draws the scene at t into the kept frame where it changed since the
    // last frame (everywhere when asked) and sends that part to the screen.
    void refresh();
    // Brings the scene's picture to t; returns the device pixels that changed.
    QRegion advanceFrame(double t);
    QSize framePixelSize() const;
    QTransform deviceTransform() const;
    void paintFrame(QPainter& painter, const QRegion& region);
    bool hasScene() const;
    // The fade's clock starts once the new picture's first frame is ready:
    // a scene that takes long to build or bake still fades in whole.
    void fadeFrameReady();
    double fadeProgress() const;
    void endFade();
    void paintScene(QPainter& painter, const QRegion& region);
    void updateFrameDriver();
    double backingScale() const;
    qint64 nowMs() const;

    LiveWallpaperID m_wallpaper;
    bool m_animated;
    Environment m_env;

    std::unique_ptr<LayerRenderer> m_renderer;
    QSizeF m_builtSize;
    double m_builtScale = 0;
    int m_builds = 0;

    ClockState m_clock = ClockState::running;
    double m_timeOffset = 0;
    qint64 m_beginMs = 0;

    std::unique_ptr<SceneGraphSurface> m_surface;

    QImage m_fadeFrom;
    bool m_fading = false;
    bool m_fadeClockPending = false;
    qint64 m_fadeStartMs = 0;
    double m_fadeSeconds = 0;
    bool m_fadeEased = false;

    std::unique_ptr<TimerHandle> m_pendingRebuild;
    std::unique_ptr<TimerHandle> m_frameTimer;
    int m_frames = 0;
    FramePacer m_pacer;
    // Work done for the frame under way (bringing it forward, drawing it).
    qint64 m_frameWorkNs = 0;
    // The renderer keeps the picture as shown; a frame sends only what
    // changed to the screen. Stale: brought forward before it is drawn.
    bool m_frameStale = true;
};
