#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Pictures in HEIF containers (the HEIC photos phones take), which Qt's
// image readers do not open. system() gives the libheif decoder where the
// program was built with it; otherwise this do-nothing stand-in, which
// decodes nothing, so a HEIC file is refused like any file that is no
// picture.
class HeifDecoder
{
public:
    virtual ~HeifDecoder() = default;

    virtual bool isAvailable() const { return false; }
    // The primary picture, scaled down (keeping its shape) to cover at most
    // bound when bound is not empty; null when the bytes are no HEIF picture
    // or cannot be decoded.
    virtual QImage decode(const QByteArray& bytes, const QSize& bound) const;

    // Whether the bytes start like a HEIF file (an "ftyp" box naming a HEIF
    // brand).
    static bool looksLikeHeif(const QByteArray& head);

    static HeifDecoder& system();
};
