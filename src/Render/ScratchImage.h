#pragma once

#include <QImage>
#include <QSize>

// A premultiplied image for drawing that is used and dropped within
// one call (a composited group's rectangle, a layer's backing on its way
// into a raster). Its pixels live in a buffer kept per thread and per level
// of nesting and reused from frame to frame: a fresh image every time costs
// a page fault per 4 KiB, more than drawing into it. The image must not
// outlive the ScratchImage.
class ScratchImage
{
public:
    // Cleared to transparent unless clear is false (then its pixels are
    // whatever the buffer last held).
    explicit ScratchImage(const QSize& size, bool clear = true);
    ~ScratchImage();
    ScratchImage(const ScratchImage&) = delete;
    ScratchImage& operator=(const ScratchImage&) = delete;

    QImage& image() { return m_image; }

private:
    QImage m_image;
};
