#pragma once

#include "Render/DrawNode.h"
#include "Render/TileDamage.h"

#include <QRect>
#include <QTransform>
#include <functional>
#include <unordered_map>
#include <vector>

class BakedRaster;

// Decides which tiles of a frame to draw again. For every tile it keeps
// the state each moving piece had when the tile was last drawn, and adds up
// how far each piece has strayed from it since: a move of d pixels over
// steps of s levels is s * d, a fade is the brightest value there times the
// change of opacity. A tile is drawn again once that sum reaches the
// threshold; until then it shows a picture within a colour step of the
// exact one. So the rim of a slowly breathing glow is redrawn far less
// often than its middle, and a sharp edge whenever it moves at all. A piece
// drawn turned or scaled counts in a tile only where the tile maps back
// onto its paint: a growing ring changes the tiles about its outline.
// Within a tile only what changed is drawn: about the steps of a piece
// that moved (a vertical gradient sliding sideways changes its two sides,
// not its rows), and the whole of a piece that faded once the fades there
// add up to half the threshold. The smallest changes there wait, while
// together they stay under half the threshold: a tile drawn again for a
// twinkling star is drawn about the star. Steps are counted per device
// pixel: a piece baked small and drawn enlarged changes by less than one
// of its own steps when it moves a pixel.
class ChangeTracker
{
public:
    // One piece as it is now.
    struct Sample {
        NodeKey key;
        QRect bounds; // device pixels
        const BakedRaster* raster = nullptr; // null: its pixels are unknown, taken as 255 and flat
        QTransform transform; // content -> its space
        int planeFactor = 1;
        double visibility = 1.0; // every fade included
        bool contentChanged = false; // drawn afresh: every pixel of it may differ
        // With contentChanged, where its pixels can differ (device pixels);
        // empty: anywhere in its bounds, old and new.
        std::vector<QRect> changedAreas;
        // For a mask (or the fade of a masked group) over one raster: what
        // it lets through. Its value in a tile, not the mask's own, bounds
        // what the mask can change there: a shaft fading down its length
        // moves its lower edges by ever less.
        const BakedRaster* cover = nullptr;
        QTransform coverTransform;
        // For the fade of a group of several rasters (and no pixels of its
        // own known): those rasters, where they are shown. What they hold
        // together in a tile bounds what the fade changes there.
        struct Shown {
            const BakedRaster* raster;
            QTransform transform;
        };
        std::vector<Shown> covers;
    };

    // A new frame size: everything is drawn once.
    void reset(const QRect& bounds);
    void begin();
    void add(const Sample& sample);
    // Vectors drawn afresh: every tile they touch is drawn again when they
    // changed (and its soft planes with it, for pieces of a plane).
    void force(const QRect& bounds, bool inPlane);
    // Works out the tiles to draw again, and from then on counts changes
    // from what those tiles will show.
    const TileDamage& finish(double threshold);
    // Of those tiles, the ones where the soft planes are to be composited
    // again: their own pieces there have changed by half the threshold
    // since the tiles last showed them. Elsewhere a redrawn tile shows the
    // planes as they were, and their pieces go on counting from that.
    struct PlaneTile {
        QRect tile;
        QRect drawn; // its pixels drawn again
    };
    const std::vector<PlaneTile>& planeTiles() const { return m_planeTiles; }

private:
    // What a tile's measure of a piece depends on: the same raster at the
    // same whole-pixel offset (and the same over the mask it lies under)
    // holds the same pixels there, so its measure is kept, not taken again.
    struct Measured {
        quint64 raster = 0; // 0: not measured in tiles
        QPoint move;
        int factor = 1;
        quint64 cover = 0;
        QPoint coverMove;
        bool operator==(const Measured&) const = default;
    };
    struct TileState {
        int tile = 0;
        QTransform transform;
        double visibility = 0;
        int maxValue = 0;
        // Levels per device pixel: a piece drawn enlarged changes by less
        // than one of its own steps when it moves a pixel.
        double slopeX = 0;
        double slopeY = 0;
        // Where in the tile its steps along a row and down a column lie
        // (device pixels): the only pixels a move changes.
        QRect stepsX;
        QRect stepsY;
        Measured measured;
    };
    struct Record {
        std::vector<TileState> tiles; // sorted by tile
        QRect bounds;
        quint64 stamp = 0;
        // The sample of the last frame, and whether every tile shows it.
        QTransform lastTransform;
        double lastVisibility = -1;
        const BakedRaster* lastRaster = nullptr;
        bool settled = false;
        bool inPlane = false; // composited in a soft plane
    };
    struct Pending {
        Record* record;
        TileState state;
        bool present;
        // Its whole extent in the tile, and the visibility the tile showed:
        // drawn again only about its steps, it keeps counting its fade
        // from that.
        QRect extent;
        double shownVisibility;
        double fade; // the part of its change a fade makes
        // A piece that was there and is still there may wait while the
        // tile is drawn for others: its change, and the pixels it changed.
        bool mayWait = false;
        double change = 0;
        QRect changed;
    };

    void addChange(int tile, double change, const QRect& area, bool inPlane);
    // Of the pieces that changed in a damaged tile, marks those that wait
    // and unites the boxes of the others into the tile's box.
    void chooseWaiting(
        double threshold, const std::function<bool(int)>& damaged, const std::function<bool(int)>& planeRedrawn);
    QRect tileRect(int tile) const;
    static Measured measuredOf(const Sample& sample);
    // was: the piece's last state there, whose measure may still hold.
    TileState stateOf(const Sample& sample, const Measured& measured, int tile, const TileState* was) const;
    int coverValue(const Sample& sample, int tile) const;

    QRect m_bounds;
    int m_columns = 0;
    int m_rows = 0;
    quint64 m_stamp = 0;
    bool m_all = true;
    std::unordered_map<NodeKey, Record, NodeKeyHash> m_records;
    std::vector<double> m_change;
    std::vector<double> m_planeChange; // of the pieces in soft planes
    std::vector<double> m_fade; // of pieces drawn again only about their steps
    std::vector<PlaneTile> m_planeTiles;
    std::vector<QRect> m_boxes;
    std::vector<Pending> m_pending;
    std::vector<size_t> m_order; // of m_pending, by tile and change
    std::vector<bool> m_waiting; // of m_pending
    TileDamage m_damage;
};
