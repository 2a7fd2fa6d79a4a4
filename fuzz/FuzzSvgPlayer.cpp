// An imported SVG drawing set to animate: read, prepared in layers, and
// drawn at a few moments, with the frames' damage between them.
#include "Features/CustomWallpapers/SvgWallpaperPlayer.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Text in a drawing needs the font database, which needs an application.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SvgWallpaperPlayer player(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!player.isValid() || !player.prepare(QSize(64, 40)))
        return 0;
    // What the player holds stays within its bound.
    if (player.cachedBytes() > SvgWallpaperPlayer::kMaxPictureBytes)
        __builtin_trap();
    double previous = 0;
    for (const double t : {0.0, 0.6, 3.7, 1e9}) {
        (void)player.damage(previous, t);
        if (player.frame(t).size() != QSize(64, 40))
            __builtin_trap();
        previous = t;
    }
    return 0;
}
