#pragma once

#include "Features/Pet/PetCanvas.h"
#include "Features/Pet/PetFrame.h"
#include "Features/Pet/PetMotion.h"
#include "Features/Pet/PetPainter.h"
#include "Features/Pet/PetParts.h"
#include "Features/Pet/PetStageConfig.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class Clock;
class PetRandom;

// Puts the pet on screen. In roam mode it fills a pet window and lets the
// pet walk along the bottom of the screen, repainting only the patch the
// pet stands in; in portrait mode it shows the pet standing (and, when
// animated, moving on the spot) in the middle of an ordinary widget.
//
// It runs a frame timer only while there is something to see: the pet is on,
// the view is shown and, in roam mode, not covered; the rate follows what
// the pet does (up to 60 frames a second walking, 8 asleep) capped by what
// drawing has been measured to cost. Stopped, it still draws a fresh still
// frame whenever a configuration is applied or the view is laid out. A cue
// is acted on once, and only while it is less than 20 seconds old.
class PetStageView : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { roam, portrait };

    PetStageView(Mode mode, PetKind kind, Clock& clock, PetRandom& random, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    const PetStageConfig& config() const { return m_config; }
    void apply(const PetStageConfig& config);

    // Portrait mode: whether the portrait moves.
    bool animated() const { return m_animated; }
    void setAnimated(bool animated);

    // Roam mode: the window is fully hidden (a fullscreen window covers it).
    void setOccluded(bool occluded);

    bool isRunning() const { return m_timer.isActive(); }
    double currentFPS() const { return m_currentFPS; }
    const PetMotion& motion() const { return *m_motion; }
    // The patch the pet is drawn in, in the view's coordinates.
    QRectF canvasRect() const { return m_canvas; }
    // Where the pet stands (its origin on the ground line), view coordinates.
    QPointF petOrigin() const { return m_origin; }
    // The moving average of what one frame costs, seconds.
    double drawCost() const { return m_drawCost; }

    // Advances the pet to now and asks for the changed patch to be drawn.
    void tick();

    // The frame rate the measured drawing cost allows while roaming.
    static double frameRateCap(double drawCost);
    // The frame rate a plain walk needs at a speed in device pixels a
    // second: enough that the figure moves about a pixel and a half a frame.
    static double walkingRate(double pixelsPerSecond);
    // How far the figure's outlines moved between two frames, in points:
    // the largest shift of any point of them (infinite when the outlines
    // are made differently, as after a turn or a change of pose set).
    static double largestShift(const PetParts& from, const PetParts& to);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateRunning();
    // A roaming pet under a fullscreen window: nothing of it shows, so it
    // neither moves nor draws.
    bool isCovered() const;
    void onFrame();
    void tickRoam(double now);
    void tickPortrait(double now);
    void advance(double now, bool userIdle);
    double nowSeconds() const;
    void measurePortraitCentre();

    const Mode m_mode;
    Clock& m_clock;
    PetRandom& m_random;
    bool m_animated = true;
    PetStageConfig m_config;
    PetPainter::RGB m_accentRGB;
    std::unique_ptr<PetMotion> m_motion;
    std::optional<PetPainter> m_painter;
    QTimer m_timer;
    double m_currentFPS = 0;
    std::optional<PetFrame> m_frame;
    std::optional<PetParts> m_parts;
    QRectF m_canvas;
    // The part of the canvas the last frame can paint.
    QRectF m_drawn;
    // The last frame drawn, shown again as it is when only the window needs
    // repainting (a layer of the desktop window repaints with it).
    PetCanvas m_drawing;
    bool m_drawingStale = true;
    QPointF m_origin;
    bool m_occluded = false;
    double m_portraitCentre = 0;
    double m_drawCost = 0.0008;
    double m_tickCost = 0;
    bool m_applied = false;
};
