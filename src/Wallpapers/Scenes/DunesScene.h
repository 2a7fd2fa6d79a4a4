#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QtGlobal>

class WallpaperCanvas;

// A desert at sunset: a violet-to-amber sky, a large low sun, three
// gliding birds, five ranks of dunes with shaded flanks and lit crests, a
// warm haze, a sheen wandering over the sand and a darker left edge.
namespace DunesScene {

void build(WallpaperCanvas& canvas);

// One rank of dunes, back to front.
struct Layer {
    double baseY; // fraction of the height
    double amplitude; // fraction of the height
    int crests; // across the screen
    quint32 top;
    quint32 bottom;
    double shade; // alpha of the flank shading
};

struct DunePaths {
    QPainterPath body;
    QPainterPath shading;
    QPainterPath crests;
};

// The three paths of one rank; takes four draws per crest.
DunePaths dune(WallpaperCanvas& canvas, const Layer& layer);

// Three birds gliding right to left past the point, three draws each.
void birds(WallpaperCanvas& canvas, const QPointF& around);

} // namespace DunesScene
