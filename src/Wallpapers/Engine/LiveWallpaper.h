#pragma once

#include "Core/LiveWallpaperID.h"

#include <QColor>

// The widget colours that go with a scene, in the order a Palette takes
// them: top, bottom, accent, text, card fill.
struct SceneColors {
    QColor top;
    QColor bottom;
    QColor accent;
    QColor text;
    QColor cardFill;
};

// The one-line description of a scene.
QString blurb(LiveWallpaperID scene);
// The mood word of a scene.
QString mood(LiveWallpaperID scene);
// The palette colours of a scene (sRGB).
SceneColors sceneColors(LiveWallpaperID scene);
