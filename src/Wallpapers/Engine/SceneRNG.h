#pragma once

#include <QtGlobal>
#include <vector>

// The scenes' random generator: SplitMix64 over one 64-bit state. Every draw
// is exactly one step, so the order of draws fixes a scene's picture.
class SceneRNG
{
public:
    explicit SceneRNG(quint64 seed = 0)
        : state(seed)
    {
    }

    // One step: the next 64-bit output.
    quint64 next();
    // A draw in [0, 1): the top 53 bits of next().
    double unit();
    // lo + (hi - lo) * unit().
    double range(double lo, double hi);
    // One element of a non-empty list (one draw).
    template <typename T> const T& pick(const std::vector<T>& items)
    {
        const auto index = static_cast<size_t>(unit() * double(items.size())) % items.size();
        return items[index];
    }

    quint64 state;
};
