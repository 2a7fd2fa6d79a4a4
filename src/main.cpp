// Kivo: a tray application that turns the desktop into a calm, live wallpaper.
#include "Render/RendererChoice.h"
#include "Shell/KivoApplication.h"

#include <cstring>

int main(int argc, char** argv)
{
    // The OpenGL probe is a copy of the program that ends at once, so the
    // driver it loads is never mapped into the running one.
    if (argc == 2 && std::strcmp(argv[1], RendererChoice::probeArgument) == 0)
        return RendererChoice::runProbe(argc, argv);
    return KivoApplication::run(argc, argv);
}
