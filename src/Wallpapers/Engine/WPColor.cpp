/*
 * Turns packed 0xRRGGBB values into QColor and blends two of them, shifting each 8-bit channel out
 * and back.
 */
#include "Wallpapers/Engine/WPColor.h"

#include <algorithm>
#include <cmath>

QColor wpColor(quint32 rgb, double alpha)
{
    return QColor::fromRgbF(float(((rgb >> 16) & 0xFF) / 255.0), float(((rgb >> 8) & 0xFF) / 255.0),
        float((rgb & 0xFF) / 255.0), float(std::clamp(alpha, 0.0, 1.0)));
}

quint32 wpMix(quint32 a, quint32 b, double t)
{
    quint32 result = 0;
    for (const int shift : {16, 8, 0}) {
        const double ca = double((a >> shift) & 0xFF);
        const double cb = double((b >> shift) & 0xFF);
        // From 0x10 to 0x20 at t = 0.25: 16 + 16 * 0.25 = 20, stored as 0x14.
        const double mixed = std::clamp(std::round(ca + (cb - ca) * t), 0.0, 255.0);
        result |= quint32(mixed) << shift;
    }
    return result;
}
