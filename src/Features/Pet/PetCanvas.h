#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

class PetPainter;
struct PetFrame;
struct PetParts;
struct PetSpecies;

// The patch one frame of the pet is drawn into before it goes on screen: an
// image of the patch's size, kept from frame to frame, filled on a thread of
// the global pool.
//
// Why a pool thread: Qt's raster engine hands every batch of more than about
// a hundred spans to the global pool unless it already runs on one of its
// threads. A pet's outlines give batches like that on every fill, each too
// small to be worth a thread hand-off, so drawing from the GUI thread costs
// about twice the CPU of drawing the same frame on one pool thread in one go.
class PetCanvas
{
public:
    // Draws the frame into an image covering `area` (the caller's points) at
    // `scale` device pixels per point; `origin` is where the pet stands, in
    // the same points.
    void draw(const PetPainter& painter, const PetSpecies& species, const PetFrame& frame, QPointF origin, double unit,
        const QRectF& area, double scale);
    // The same for a frame whose rig is already built.
    void draw(const PetPainter& painter, const PetParts& parts, double blink, const QRectF& area, double scale);

    const QImage& image() const { return m_image; }
    // The patch the image covers, in the caller's points.
    QRectF area() const { return m_area; }

private:
    void fill(const PetPainter& painter, const PetParts& parts, double blink);

    QImage m_image;
    QRectF m_area;
};
