#pragma once

// The easing the scenes shape their curves with.
namespace SceneEasing {

// 0 at 0, 1 at 1, flat at both ends; x is expected in [0, 1].
constexpr double smoothstep(double x)
{
    return x * x * (3 - 2 * x);
}

} // namespace SceneEasing
