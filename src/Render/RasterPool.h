#pragma once

#include <QImage>
#include <mutex>
#include <vector>

// Large raster buffers given back by renderers that dropped them, for the
// next renderer of the same screen: a fresh screen-sized image costs more
// in page faults than painting it does. Small images are not pooled.
class RasterPool
{
public:
    // A premultiplied image of that size; its pixels are undefined.
    QImage take(const QSize& size);
    // Keeps image for a later take(), when nobody else holds its pixels.
    void give(QImage&& image);

private:
    static constexpr qint64 minPixels = 256 * 256;
    static constexpr size_t maxImages = 4;
    std::mutex m_mutex;
    std::vector<QImage> m_images;
};
