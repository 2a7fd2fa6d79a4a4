/*
 * Rasterises a pet frame into an image reused between calls. The species form of draw builds the
 * rig and hands it to the other, which sizes the image and has fill run on a pool thread, or runs
 * it itself if none is free. Either way it returns only after fill is done, so the members are
 * never used by two threads at once and the references the task captures stay valid.
 */
#include "Features/Pet/PetCanvas.h"

#include "Features/Pet/PetFrame.h"
#include "Features/Pet/PetPainter.h"
#include "Features/Pet/PetParts.h"
#include "Features/Pet/PetRig.h"

#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <cmath>

void PetCanvas::draw(const PetPainter& painter, const PetSpecies& species, const PetFrame& frame, QPointF origin,
    double unit, const QRectF& area, double scale)
{
    draw(painter, PetRig::build(species, frame, origin, unit), frame.blink, area, scale);
}

void PetCanvas::draw(const PetPainter& painter, const PetParts& parts, double blink, const QRectF& area, double scale)
{
    // Rounded up so that a fractional area is covered whole: 10.2 points at scale 1.5 come to 15.3
    // and get 16 pixels.
    const QSize pixels(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)));
    if (m_image.size() != pixels || m_image.devicePixelRatio() != scale) {
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(scale);
    }
    // Set before fill runs, since fill takes its offset from it.
    m_area = area;
    if (m_image.isNull())
        return;
    // The caller waits: the frame is ready when this returns. When every pool
    // thread is busy (with blocking work), drawing here is better than waiting.
    QSemaphore done;
    const bool started = QThreadPool::globalInstance()->tryStart([&] {
        fill(painter, parts, blink);
        done.release();
    });
    if (started)
        done.acquire();
    else
        fill(painter, parts, blink);
}

void PetCanvas::fill(const PetPainter& painter, const PetParts& parts, double blink)
{
    // The image still holds the last frame, or undefined pixels when new, so it has to be cleared
    // first.
    m_image.fill(Qt::transparent);
    QPainter into(&m_image);
    // Moves the area's top left corner to the image's origin, so the parts can keep the caller's
    // coordinates.
    into.translate(-m_area.topLeft());
    painter.draw(parts, blink, into);
}
