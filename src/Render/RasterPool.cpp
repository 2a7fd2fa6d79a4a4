/*
 * Recycles image buffers through one mutex-guarded list: give() appends, and take() removes the
 * first of exactly the requested size or else allocates.
 */
#include "Render/RasterPool.h"

QImage RasterPool::take(const QSize& size)
{
    // give() stores nothing below minPixels, so smaller requests skip the lock.
    if (size.width() * qint64(size.height()) >= minPixels) {
        std::lock_guard lock(m_mutex);
        for (auto it = m_images.begin(); it != m_images.end(); ++it) {
            if (it->size() == size) {
                QImage image = std::move(*it);
                m_images.erase(it);
                return image;
            }
        }
    }
    return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

void RasterPool::give(QImage&& image)
{
    // Only buffers nobody else holds, so reusing them changes no picture.
    if (image.isNull() || image.width() * qint64(image.height()) < minPixels || !image.isDetached()
        || image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    std::lock_guard lock(m_mutex);
    // The front image was given back longest ago.
    if (m_images.size() >= maxImages)
        m_images.erase(m_images.begin());
    // Otherwise the next taker's painter would inherit this ratio's scaling.
    image.setDevicePixelRatio(1.0);
    m_images.push_back(std::move(image));
}
