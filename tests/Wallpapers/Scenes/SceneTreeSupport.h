#pragma once

#include "SceneTree.h"

#include "Render/Layer.h"
#include "Render/LayerRenderer.h"
#include "Wallpapers/Engine/SceneRNG.h"
#include "support/TreePicture.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// Helpers for looking into built scene trees and drawing parts of them
// (the generator's arithmetic and the tree's statistics are in SceneTree.h).
namespace SceneTree {

// Every layer of the tree in drawing order (masks left out).
inline void collect(const Layer& layer, std::vector<const Layer*>& out)
{
    out.push_back(&layer);
    for (const auto& child : layer.sublayers())
        collect(*child, out);
}

inline std::vector<const Layer*> all(const Layer& root)
{
    std::vector<const Layer*> out;
    collect(root, out);
    return out;
}

// The layers of the tree that are of type T and pass the test.
template <typename T> std::vector<const T*> find(const Layer& root, const std::function<bool(const T&)>& test = {})
{
    std::vector<const T*> out;
    for (const Layer* layer : all(root)) {
        const auto* typed = dynamic_cast<const T*>(layer);
        if (typed && (!test || test(*typed)))
            out.push_back(typed);
    }
    return out;
}

// The layers carrying an animation under the key.
inline std::vector<const Layer*> animatedBy(const Layer& root, const QString& key)
{
    return find<Layer>(root, [&key](const Layer& layer) { return bool(layer.animation(key)); });
}

// The number of subpaths (figures) of a path.
inline int figures(const QPainterPath& path)
{
    int count = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        count += path.elementAt(i).isMoveTo() ? 1 : 0;
    return count;
}

// A tree as drawn at scene time t, at scale 1, over a transparent picture.
inline QImage render(const std::shared_ptr<Layer>& root, QSize size, double t, bool caching = true)
{
    return treePicture(root, size, t, caching);
}

// The largest channel difference between two pictures of the same size.
inline int maxDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            worst = std::max({worst, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
        }
    }
    return worst;
}

// The share of pixels (0...1) whose largest channel difference exceeds the
// threshold.
inline double differingShare(const QImage& a, const QImage& b, int threshold)
{
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
            differing += d > threshold ? 1 : 0;
        }
    }
    return double(differing) / std::max<qint64>(1, qint64(a.width()) * a.height());
}

// A fresh canvas-sized root holding only the subtree (moved out of its
// tree), so it can be drawn alone.
inline std::shared_ptr<Layer> alone(const std::shared_ptr<Layer>& subtree, QSizeF size)
{
    auto root = std::make_shared<Layer>();
    root->setAnchorPoint(QPointF(0, 0));
    root->setFrame(QRectF(QPointF(0, 0), size));
    root->setMasksToBounds(true);
    root->addSublayer(subtree);
    return root;
}

} // namespace SceneTree
