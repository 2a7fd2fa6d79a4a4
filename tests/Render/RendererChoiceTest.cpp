// Which compositor draws the wallpaper, from the forced choice and the
// OpenGL renderer's name.
#include "Render/RendererChoice.h"

#include <gtest/gtest.h>

// Feeds RendererChoice::decide pairs of plain strings and checks the sceneGraph flag it returns,
// then checks the wording of its reason on its own. The cases share no state, so their order is
// free.
TEST(RendererChoice, TheGpuWhereOpenGLRunsOnOneAndTheProcessorElsewhere)
{
    struct Case {
        const char* forced;
        const char* renderer;
        bool sceneGraph;
    };
    // The radeonsi name also contains "LLVM", so matching that word alone would fail the first
    // row. The last two rows set the forced word against the name: llvmpipe gives false in the
    // fourth row but true under "gpu".
    const Case cases[] = {
        {"", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", true},
        {"", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
        {"", "NVIDIA GeForce RTX 3060/PCIe/SSE2", true},
        {"", "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"", "softpipe", false},
        {"", "Software Rasterizer", false},
        {"", "", false}, // no context could be made
        {"gpu", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"cpu", "NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
    };
    for (const Case& c : cases) {
        const RendererChoice choice
            = RendererChoice::decide(QString::fromLatin1(c.forced), QString::fromLatin1(c.renderer));
        EXPECT_EQ(choice.sceneGraph, c.sceneGraph) << c.forced << " / " << c.renderer;
        EXPECT_FALSE(choice.reason.isEmpty()) << c.renderer;
    }
}

TEST(RendererChoice, TheReasonNamesTheRenderer)
{
    EXPECT_TRUE(RendererChoice::decide({}, QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)"))
                    .reason.contains(QLatin1String("llvmpipe")));
    // With no renderer name to quote, the reason must state the missing context instead.
    EXPECT_TRUE(RendererChoice::decide({}, {}).reason.contains(QLatin1String("no OpenGL context")));
}
