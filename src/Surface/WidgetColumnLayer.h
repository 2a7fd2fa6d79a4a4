#pragma once

#include "Render/Spring.h"
#include "Ui/Palette.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

class AppState;
class Coalescer;
class PreferencesStore;
class WallpaperContentView;
class WidgetViewFactory;

// The widget area of a desktop window. The widget column itself is a hidden
// view tree; this layer keeps one image of it and paints only that. The image
// is drawn again only when a widget announces a change or the arrangement
// moves, so a desktop at rest costs nothing. When widgets come, go or swap
// places, the others glide to their new places on a critically damped spring
// (response 0.5 s), the newcomers fade in and those that left fade out
// where they last stood.
class WidgetColumnLayer : public QWidget
{
    Q_OBJECT
public:
    WidgetColumnLayer(AppState& state, PreferencesStore& prefs, WidgetViewFactory& factory, QWidget* parent = nullptr);

    WallpaperContentView* content() const { return m_content; }
    void setPalette(const Palette& palette);
    // The area the widgets may fill, in the parent's coordinates.
    void setArea(const QRect& area);

    // The last drawn column, at the layer's device pixel ratio.
    const QImage& columnImage() const { return m_column; }
    // Where the column image holds anything (the layer's coordinates): the
    // only part of the layer that is ever painted.
    const QRegion& occupiedRegion() const { return m_occupied; }
    // How often the column image has been drawn (for benchmarks and tests).
    int renderCount() const { return m_renderCount; }
    bool isAnimating() const { return m_timer.isActive(); }

    static const SpringParameters& spring();

    // Draws the column image now from the current arrangement.
    void renderColumn();
    // Lets every running animation finish at once.
    void finishAnimations();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The images a widget was last drawn from, and where within it.
    using Snapshot = std::vector<std::pair<QPoint, QImage>>;
    struct Placement {
        SpringValue x;
        SpringValue y;
        SpringValue opacity;
        QWidget* item = nullptr;
        Snapshot last;
    };
    // A widget that left, fading out from its last picture.
    struct Leaving {
        QPointF at;
        SpringValue opacity;
        Snapshot last;
    };

    // The picture's size in device pixels: as wide and tall as the widgets
    // reach (where they are and where they go, and those leaving), within
    // the layer. The widgets take a column of the screen, so a picture of
    // the whole area would mostly hold clear pixels.
    QSize columnPixels() const;
    void rearrange(bool animate);
    void tick();
    void scheduleRender();
    // Draws again only the widgets whose pictures changed, where nothing
    // moves; false (and nothing drawn) when the whole column must be.
    bool renderChangedSlots();
    // Brings the cell hashes and the occupied region up to the column image
    // within region (layer coordinates; everywhere when empty) and repaints
    // the cells that look different.
    void rescan(const QRegion& region);

    WallpaperContentView* m_content;
    QHash<QString, Placement> m_placements;
    std::vector<Leaving> m_leaving;
    QImage m_column;
    QRegion m_occupied;
    // A hash of each cell of the column image as last drawn.
    std::vector<quint32> m_cellHashes;
    QTimer m_timer;
    QElapsedTimer m_clock;
    Coalescer* m_render;
    bool m_built = false;
    // What the column was last laid out for: its widgets, their sizes and
    // the room.
    QList<QWidget*> m_laidOutWidgets;
    QList<QSize> m_laidOutSizes;
    QSize m_laidOutRoom;
    int m_renderCount = 0;
};
