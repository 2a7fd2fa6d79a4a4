// An imported SVG drawing as its still picture is made: the whole document at
// the still's moment through Qt's renderer, after our own reading of it.
#include "Features/CustomWallpapers/SvgTree.h"
#include "Features/CustomWallpapers/SvgWallpaperPlayer.h"

#include <QGuiApplication>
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
    const QByteArray svg(reinterpret_cast<const char*>(data), qsizetype(size));
    // What the tree writes, it reads back with the same elements.
    const SvgTree tree = SvgTree::parse(svg);
    if (tree.root() && SvgTree::parse(tree.serialize()).elements().size() != tree.elements().size())
        __builtin_trap();
    const QImage still = SvgWallpaperPlayer::renderFlat(svg, QSize(64, 40), SvgWallpaperPlayer::kStillTime);
    if (!still.isNull() && still.size() != QSize(64, 40))
        __builtin_trap();
    return 0;
}
