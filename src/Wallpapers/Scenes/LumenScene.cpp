/*
 * Paints a dark gradient, lets each colour field wander around a home point while its size swells
 * and shrinks, and lays the shade and grain on top. build() takes its random values from the
 * canvas's generator in a fixed order, twelve per field in the loop, so a change to the number or
 * order of draws alters every later field.
 */
#include "Wallpapers/Scenes/LumenScene.h"

#include "Render/GradientLayer.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"

#include <algorithm>
#include <cmath>

namespace LumenScene {

namespace {

constexpr double pi = 3.14159265358979323846;

struct Field {
    double x; // centre, fraction of the width
    double y; // centre, fraction of the height
    double size; // fraction of the field radii
    quint32 colour;
    double alpha;
    double period; // seconds
};

constexpr Field fields[] = {
    {0.15, 0.18, 0.75, 0x1D3BB8, 0.8, 63},
    {0.08, 0.95, 0.6, 0x2B1673, 0.85, 57},
    {0.5, 0.82, 0.62, 0x6A35E8, 0.8, 49},
    {0.62, 0.3, 0.48, 0xB45BE0, 0.6, 71},
    {0.97, 0.86, 0.58, 0xE8559A, 0.85, 44},
    {0.86, 0.32, 0.6, 0xFF946C, 0.9, 53},
    {1.0, 0.0, 0.42, 0xFFCB80, 0.75, 39},
    {0.74, 0.62, 0.3, 0xFFB4A0, 0.45, 33},
};

} // namespace

void build(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    SceneRNG& rng = canvas.rng();

    canvas.linear({{0, wpColor(0x14103E)}, {1, wpColor(0x080A22)}}, QPointF(0, 0), QPointF(1, 1));

    // Wider than tall; on wide screens the radii follow the width.
    const double A = std::max(1.2 * h, 0.75 * w);
    // On a 1920 x 1080 canvas A is max(1296, 1440) = 1440 and B is max(1080, 806.4) = 1080. A
    // follows the width from an aspect ratio of 1.6, B from about 2.38.
    const double B = std::max(h, 0.42 * w);
    int index = 0;
    for (const Field& field : fields) {
        const QPointF home(field.x * w, field.y * h);
        auto layer = canvas.glow(field.colour, home, A * field.size, B * field.size, field.alpha, 0.12);

        const double start = 2 * pi * rng.unit();
        std::vector<AnimationValue> orbit;
        for (int k = 0; k < 5; ++k) {
            const double angle = start + 2 * pi * k / 5.0;
            // Drawn in statements of their own: C++ leaves the evaluation order of function
            // arguments open, so inside the QPointF call the two draws could swap between
            // compilers.
            const double r1 = rng.unit();
            const double r2 = rng.unit();
            orbit.emplace_back(QPointF(home.x() + 0.07 * w * std::cos(angle) * (0.5 * r1 + 0.5),
                home.y() + 0.08 * h * std::sin(angle) * (0.5 * r2 + 0.5)));
        }
        // Repeating the first point closes the loop, so the orbit restarts without a jump.
        orbit.push_back(orbit.front());
        wpKeyframes(*layer, "position", std::move(orbit), std::nullopt, field.period,
            KeyframeAnimation::CalculationMode::cubic, WPAnim::ease(), index / 8.0);
        wpAnimate(*layer, "transform.scale", 0.88, 1.12, 0.43 * field.period, true, WPAnim::ease(), rng.unit());
        ++index;
    }

    canvas.linear({{0, wpColor(0x070820, 0.55)}, {0.6, wpColor(0x070820, 0.18)}, {1, wpColor(0x070820, 0)}},
        QPointF(0, 0.5), QPointF(1, 0.5), QRectF(0, 0, 0.6 * w, h));
    canvas.grain(0.045f);
}

} // namespace LumenScene
