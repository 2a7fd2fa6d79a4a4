#pragma once

#include "Platform/HeifDecoder.h"

// HEIF pictures through libheif (with its HEVC decoder, libde265): the
// primary picture, decoded to 8-bit RGBA and scaled here.
class LibheifDecoder : public HeifDecoder
{
public:
    bool isAvailable() const override { return true; }
    QImage decode(const QByteArray& bytes, const QSize& bound) const override;
};
