// Kivo: a tray application that turns the desktop into a calm, live wallpaper.
#include "Shell/KivoApplication.h"

int main(int argc, char** argv)
{
    return KivoApplication::run(argc, argv);
}
