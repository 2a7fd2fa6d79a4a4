#pragma once

#include <QPointF>
#include <QRectF>
#include <functional>

class Layer;
class WallpaperCanvas;

// The twinkling star field several scenes share: small round stars dealt
// into a few groups that twinkle out of step, and a soft halo round the
// rare bright ones.
namespace WPStars {
// A keep-probability of a point (0...1); absent keeps every star.
using KeepFunction = std::function<double(const QPointF&)>;

// Adds max(round(detail * count), 24) attempts over the rectangle; groups
// must be at least 1. Draws from the canvas's generator in a fixed order.
void add(WallpaperCanvas& canvas, const QRectF& rect, int count, int groups, double topBias, double brightness,
    quint32 tint, const KeepFunction& avoid = {}, Layer* parent = nullptr);
} // namespace WPStars
