#pragma once

#include "Core/LiveWallpaperID.h"

#include <QSizeF>
#include <memory>

class Layer;
class WallpaperCanvas;

// Turns a scene identifier and a size into a finished layer tree: the seed
// comes from the identifier alone, so a scene looks the same on every build
// of the same size.
namespace WallpaperScenes {
using Builder = void (*)(WallpaperCanvas&);

// FNV-1a (64-bit) over the Unicode scalars of the raw value.
quint64 seed(LiveWallpaperID scene);
// The builder that draws the scene.
Builder builder(LiveWallpaperID scene);
// Builds the scene on a fresh canvas and returns the canvas's root layer.
// Never fails; the same identifier, size and scale give the same picture.
std::shared_ptr<Layer> build(LiveWallpaperID scene, const QSizeF& size, double scale);
} // namespace WallpaperScenes
