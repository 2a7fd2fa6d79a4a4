#pragma once

#include <QString>

// Which compositor draws the live wallpaper: the scene graph where OpenGL
// runs on a GPU, the processor's own compositor where OpenGL is a software
// rasteriser (there the scene graph costs several times more processor
// time) or no OpenGL context can be made. KIVO_RENDERER=gpu or cpu forces
// one (tests and benchmarks).
struct RendererChoice {
    bool sceneGraph = false;
    // Why, in words for the log.
    QString reason;

    // Probes OpenGL once; needs the GUI application.
    static RendererChoice decide();
    // The rule alone: the forced value (may be empty) and the OpenGL
    // renderer's name (empty when no context could be made).
    static RendererChoice decide(const QString& forced, const QString& glRenderer);
    static bool isSoftwareRenderer(const QString& glRenderer);
};
