#pragma once

#include "Platform/DesktopPicture.h"

// A display server that composites every window itself (or one we cannot
// read): clear pixels already show the desktop, nothing is painted for it.
class NullDesktopPicture : public DesktopPicture
{
    Q_OBJECT
public:
    using DesktopPicture::DesktopPicture;

    bool windowsSeeThrough() const override { return true; }
    QImage picture(const QRect&) const override { return {}; }
};
