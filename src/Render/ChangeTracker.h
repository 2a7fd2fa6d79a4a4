#pragma once

#include "Render/DrawNode.h"
#include "Render/TileDamage.h"

#include <QRect>
#include <QTransform>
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
// often than its middle, and a sharp edge whenever it moves at all.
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
    struct TileState {
        int tile = 0;
        QTransform transform;
        double visibility = 0;
        int maxValue = 0;
        int slope = 0;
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
    };

    void addChange(int tile, double change, const QRect& area, bool inPlane);
    QRect tileRect(int tile) const;
    TileState stateOf(const Sample& sample, int tile) const;

    QRect m_bounds;
    int m_columns = 0;
    int m_rows = 0;
    quint64 m_stamp = 0;
    bool m_all = true;
    std::unordered_map<NodeKey, Record, NodeKeyHash> m_records;
    std::vector<double> m_change;
    std::vector<double> m_planeChange; // of the pieces in soft planes
    std::vector<PlaneTile> m_planeTiles;
    std::vector<QRect> m_boxes;
    std::vector<Pending> m_pending;
    TileDamage m_damage;
};
