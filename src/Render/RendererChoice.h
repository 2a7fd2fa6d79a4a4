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

    // The argument that makes the program a renderer probe (runProbe).
    static constexpr const char* probeArgument = "--probe-renderer";

    // Probes OpenGL once, in a short-lived copy of the program, and waits
    // for the answer (RendererProbe does the same without waiting): a
    // context maps the driver into the process for good, and on a machine
    // without a GPU that is the software rasteriser, its compiler (some
    // 50 MB) and a thread a core, all idle on the processor path. Needs the
    // GUI application.
    static RendererChoice decide();
    // The probe's own main: makes an OpenGL context, prints the renderer's
    // name (nothing when no context could be made) and ends.
    static int runProbe(int argc, char** argv);
    // The rule alone: the forced value (may be empty) and the OpenGL
    // renderer's name (empty when no context could be made).
    static RendererChoice decide(const QString& forced, const QString& glRenderer);
    static bool isSoftwareRenderer(const QString& glRenderer);
};
