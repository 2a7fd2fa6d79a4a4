#include "Platform/Linux/LibheifDecoder.h"

#include <libheif/heif.h>
#include <memory>

namespace {

// libheif's objects, released however decoding ends.
struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleFree {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageFree {
    void operator()(heif_image* image) const { heif_image_release(image); }
};

// A picture larger than this many pixels is refused before decoding: a
// crafted header could otherwise ask for gigabytes.
constexpr qint64 kMaxPixels = 100'000'000;

} // namespace

QImage LibheifDecoder::decode(const QByteArray& bytes, const QSize& bound) const
{
    if (!looksLikeHeif(bytes.left(16)))
        return QImage();
    std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context
        || heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr)
                .code
            != heif_error_Ok)
        return QImage();
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return QImage();
    std::unique_ptr<heif_image_handle, HandleFree> handle(rawHandle);
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0 || qint64(width) * height > kMaxPixels)
        return QImage();
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
        != heif_error_Ok)
        return QImage();
    std::unique_ptr<heif_image, ImageFree> image(rawImage);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!pixels || stride < width * 4)
        return QImage();
    // The plane belongs to libheif: copied before the image is released.
    QImage decoded = QImage(pixels, width, height, stride, QImage::Format_RGBA8888).copy();
    if (!bound.isEmpty() && (width > bound.width() || height > bound.height()))
        decoded = decoded.scaled(QSize(width, height).scaled(bound, Qt::KeepAspectRatioByExpanding),
            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return decoded;
}
