#pragma once

#include "Features/Everyday/EverydayText.h"

#include <QLinearGradient>
#include <QPointF>
#include <optional>

class QPainter;

// The clock's big characters, each drawn once per character, font, fill,
// pixel scale and place within a pixel into a picture that is then laid down
// as an image. Qt draws glyphs this large as outlines, and its raster engine
// splits each outline fill into pieces for its worker pool and waits for
// them: the minute roll redraws the changing digits some forty times, which
// woke the pool hundreds of times a minute. An image is laid down one row
// at a time on the painting thread.
//
// The picture is made at the character's place within its pixel (to 1/64
// px), so one that stands still looks as drawn directly; one in motion moves
// by whole pixels (wholePixels()) to use one picture all the way.
//
// Main thread only: the pictures are shared by every face and view.
class GlyphPictures
{
public:
    // Draws text as EverydayText::paint does, with its box's top-left corner
    // at topLeft, in its colour or, when given, filled with gradient (in the
    // box's own coordinates), at opacity. A painter that rotates or shears,
    // or that does not paint into pixels, gets the outlines directly.
    static void paint(QPainter& painter, const EverydayText& text, const QPointF& topLeft,
        const std::optional<QLinearGradient>& gradient, double opacity = 1.0);

    // The distance nearest to distance that is a whole number of the
    // painter's pixels.
    static double wholePixels(const QPainter& painter, double distance);

    // How many pictures have been drawn so far (for tests).
    static int picturesDrawn();
};
