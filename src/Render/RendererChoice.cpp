/*
 * Picks between the scene graph and the processor's compositor from a forced value or the renderer
 * name OpenGL reports. runProbe() writes that name to standard output in a process of its own; the
 * two-argument decide() turns it into a choice with its reason, and the other decide() blocks on a
 * RendererProbe for it.
 */
#include "Render/RendererChoice.h"

#include "Render/RendererProbe.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace {

QString probeRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // A null name becomes an empty string, the same answer as a failed context.
    const QString renderer = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return renderer;
}

} // namespace

int RendererChoice::runProbe(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QByteArray name = probeRenderer().toUtf8();
    std::fwrite(name.constData(), 1, size_t(name.size()), stdout);
    std::fputc('\n', stdout);
    // An empty name also ends with 0; the reader trims the newline and is left with an empty
    // string.
    return 0;
}

bool RendererChoice::isSoftwareRenderer(const QString& glRenderer)
{
    static const QStringList software {QStringLiteral("llvmpipe"), QStringLiteral("softpipe"),
        QStringLiteral("software rasterizer"), QStringLiteral("swrast"), QStringLiteral("swr")};
    const QString name = glRenderer.toLower();
    return std::any_of(software.begin(), software.end(), [&name](const QString& word) {
        // Whole words only, so "swr" does not match inside a longer word, while "llvmpipe (LLVM)"
        // still matches "llvmpipe".
        return name.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word))));
    });
}

RendererChoice RendererChoice::decide(const QString& forced, const QString& glRenderer)
{
    if (forced == QLatin1String("gpu"))
        return {true, QStringLiteral("KIVO_RENDERER=gpu asks for the scene graph")};
    if (forced == QLatin1String("cpu"))
        return {false, QStringLiteral("KIVO_RENDERER=cpu asks for the processor's compositor")};
    // Must come before the software test: an empty name matches no word there and would end up
    // choosing the scene graph.
    if (glRenderer.isEmpty())
        return {false, QStringLiteral("no OpenGL context could be made")};
    if (isSoftwareRenderer(glRenderer))
        return {false, QStringLiteral("OpenGL runs on the processor (%1)").arg(glRenderer)};
    return {true, QStringLiteral("OpenGL runs on %1").arg(glRenderer)};
}

RendererChoice RendererChoice::decide()
{
    RendererProbe probe;
    return probe.choice();
}
