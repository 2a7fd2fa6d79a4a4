/*
 * Decodes nothing, but recognises HEIF by its header: bytes 4 to 7 say "ftyp", 8 to 11 the brand.
 */
#include "Platform/HeifDecoder.h"

QImage HeifDecoder::decode(const QByteArray&, const QSize&) const
{
    return QImage();
}

bool HeifDecoder::looksLikeHeif(const QByteArray& head)
{
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return false;
    static const QList<QByteArray> brands {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif"};
    return brands.contains(head.mid(8, 4));
}
