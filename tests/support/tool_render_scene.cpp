// Renders one scene at a size and a scene time into a PNG file:
//   tool_render_scene SCENE WIDTH HEIGHT TIME OUT.png [SCALE] [--vectors]
// SCENE is a raw value ("aurora", "tide", ...); SCALE is the backing scale
// (default 1); --vectors draws every layer as vectors instead of from the
// raster cache (a reference picture).
#include "Core/LiveWallpaperID.h"
#include "Render/LayerRenderer.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool vectors = args.removeAll(QStringLiteral("--vectors")) > 0;
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: tool_render_scene SCENE WIDTH HEIGHT TIME OUT.png [SCALE] [--vectors]\n");
        return 2;
    }
    const auto scene = fromRawValue<LiveWallpaperID>(args[0]);
    bool ok = true;
    const int width = args[1].toInt(&ok);
    const int height = ok ? args[2].toInt(&ok) : 0;
    const double time = ok ? args[3].toDouble(&ok) : 0;
    const double scale = ok && args.size() > 5 ? args[5].toDouble(&ok) : 1.0;
    if (!scene || !ok || width < 2 || height < 2 || scale <= 0) {
        std::fprintf(stderr, "tool_render_scene: bad scene, size, time or scale\n");
        return 2;
    }

    LayerRenderer renderer(WallpaperScenes::build(*scene, QSizeF(width, height), scale));
    renderer.setCachingEnabled(!vectors);
    QImage image(QSize(width, height) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        renderer.render(painter, time);
    }
    if (!image.save(args[4], "PNG")) {
        std::fprintf(stderr, "tool_render_scene: cannot write %s\n", qPrintable(args[4]));
        return 1;
    }
    return 0;
}
