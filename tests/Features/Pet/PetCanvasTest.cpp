/*
 * Checks that the canvas, which draws the pet into an image of its own, gives the same pixels as
 * painting into the window directly. Both ways use the same painter, frame, origin and unit. The
 * reference image is set up by hand to match the canvas's patch, and the two are then compared
 * channel by channel.
 */
#include "Features/Pet/PetCanvas.h"
#include "Features/Pet/PetFrame.h"
#include "Features/Pet/PetPainter.h"
#include "Features/Pet/PetPoseLibrary.h"
#include "Features/Pet/PetRig.h"
#include "Features/Pet/PetSpecies.h"
#include "support/ImageDifference.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

PetFrame standing(PetKind kind)
{
    PetFrame frame;
    frame.pose = PetPoseLibrary(kind).pose(PetPoseID::stand);
    frame.tailBend.assign(size_t(PetSpecies::of(kind).tailSegments), 0.0);
    return frame;
}

// The patch, wherever it lies in the window and at whatever pixel density,
// holds exactly what drawing the frame straight into the window would put
// there; the line style's own layer included.
TEST(PetCanvas, HoldsWhatDrawingStraightIntoTheWindowGives)
{
    struct Case {
        PetStyle style;
        QRectF area;
        double scale;
    };
    // The areas away from zero catch a wrong offset. At scale 2 the left edge of 812.5 falls on a
    // whole device pixel, 1625.
    const Case cases[] = {
        {PetStyle::natural, QRectF(0, 0, 336, 196), 1},
        {PetStyle::natural, QRectF(812, 884, 336, 196), 1},
        {PetStyle::line, QRectF(812, 884, 336, 196), 1},
        {PetStyle::porcelain, QRectF(812.5, 884, 336, 196), 2},
        {PetStyle::line, QRectF(812.5, 884, 336, 196), 2},
    };
    const PetKind kind = PetKind::fox;
    const PetSpecies& species = PetSpecies::of(kind);
    const double unit = 112 * species.scale;
    for (const Case& c : cases) {
        const PetPainter painter(kind, c.style, {0.45, 0.6, 1.0});
        const PetFrame frame = standing(kind);
        // In the middle of the width and nine tenths down the height: for the area at 884 that is
        // 884 + 98 + 78.4 = 1060.4.
        const QPointF origin = c.area.center() + QPointF(0, 0.4 * c.area.height());
        PetCanvas canvas;
        canvas.draw(painter, species, frame, origin, unit, c.area, c.scale);
        // Stops the test on a mismatch, since the comparison below needs images of equal size. At
        // scale 2 the patch is 672 by 392 pixels.
        ASSERT_EQ(canvas.image().size(), (c.area.size() * c.scale).toSize());
        EXPECT_EQ(canvas.area(), c.area);

        QImage straight(canvas.image().size(), QImage::Format_ARGB32_Premultiplied);
        straight.setDevicePixelRatio(c.scale);
        straight.fill(Qt::transparent);
        QPainter into(&straight);
        // Moves the area's top left corner to the image's origin, so window coordinates can be
        // used unchanged.
        into.translate(-c.area.topLeft());
        painter.draw(PetRig::build(species, frame, origin, unit), frame.blink, into);
        into.end();
        EXPECT_LE(maxChannelDifference(straight, canvas.image()), 1) << int(c.style) << " at " << c.scale;
    }
}

} // namespace
