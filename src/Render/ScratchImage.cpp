#include "Render/ScratchImage.h"

#include "Render/PixelOps.h"
#include "Render/TileDamage.h"

#include <vector>

namespace {

// A run of tiles across a frame up to 8K wide: the most a frame reuses (a
// composited group's rectangle, a small piece's rows).
constexpr size_t maxKeptBufferPixels = size_t(8192) * TileDamage::tileSide;

struct Buffers {
    std::vector<std::vector<quint32>> levels;
    size_t depth = 0;
};

Buffers& buffers()
{
    static thread_local Buffers perThread;
    return perThread;
}

} // namespace

ScratchImage::ScratchImage(const QSize& size, bool clear)
{
    Buffers& b = buffers();
    if (b.levels.size() <= b.depth)
        b.levels.resize(b.depth + 1);
    std::vector<quint32>& buffer = b.levels[b.depth++];
    const int w = std::max(size.width(), 0);
    const int h = std::max(size.height(), 0);
    const size_t pixels = size_t(w) * size_t(h);
    if (buffer.size() < pixels)
        buffer.resize(pixels);
    m_image
        = QImage(reinterpret_cast<uchar*>(buffer.data()), w, h, qsizetype(w) * 4, QImage::Format_ARGB32_Premultiplied);
    if (clear)
        PixelOps::fill(m_image, m_image.rect(), 0);
}

ScratchImage::~ScratchImage()
{
    m_image = QImage();
    Buffers& b = buffers();
    std::vector<quint32>& buffer = b.levels[--b.depth];
    // A larger buffer served a one-off bake (a whole sky's backing) and
    // would otherwise be held for the program's life.
    if (buffer.size() > maxKeptBufferPixels)
        std::vector<quint32>().swap(buffer);
}
