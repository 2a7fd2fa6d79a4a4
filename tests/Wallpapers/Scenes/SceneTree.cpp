/*
 * Walks a finished layer tree depth first and reduces it to numbers a test can compare: counts per
 * kind of layer, a 64-bit hash, and the random draws its stars or trees imply. For the hash, the
 * overloaded write functions serialise each visited layer into one byte stream, so the visiting
 * order is part of the result. The generator arithmetic treats the state as a counter that grows
 * by one odd constant per draw, modulo 2^64.
 */
#include "SceneTree.h"

#include "Render/BasicAnimation.h"
#include "Render/GradientLayer.h"
#include "Render/ImageLayer.h"
#include "Render/KeyframeAnimation.h"
#include "Render/ShapeLayer.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

namespace SceneTree {

void walk(const Layer& root, const std::function<void(const Layer&)>& visit)
{
    visit(root);
    // A mask is visited right after its owner and before the sublayers; fingerprint relies on this
    // fixed order.
    if (root.mask())
        walk(*root.mask(), visit);
    for (const auto& child : root.sublayers())
        walk(*child, visit);
}

Stats stats(const Layer& root, const std::vector<size_t>& skipChildren)
{
    Stats s;
    auto count = [&s](const Layer& layer) {
        ++s.layers;
        s.shapes += dynamic_cast<const ShapeLayer*>(&layer) != nullptr;
        s.gradients += dynamic_cast<const GradientLayer*>(&layer) != nullptr;
        s.images += dynamic_cast<const ImageLayer*>(&layer) != nullptr;
        s.masks += layer.mask() != nullptr;
        for (const auto& [key, animation] : layer.animations()) {
            ++s.animations;
            // A breath is counted under animations as well, so breaths is a subset and not a
            // separate total.
            s.breaths += key.startsWith(QStringLiteral("wp.breath."));
        }
    };
    // The root is counted by itself because skipChildren filters only its direct children; a
    // skipped child drops out with its whole subtree.
    count(root);
    for (size_t i = 0; i < root.sublayers().size(); ++i) {
        if (std::find(skipChildren.begin(), skipChildren.end(), i) == skipChildren.end())
            walk(*root.sublayers()[i], count);
    }
    return s;
}

namespace {

void write(QDataStream& out, const QPainterPath& path)
{
    out << path.elementCount() << int(path.fillRule());
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        out << int(e.type) << e.x << e.y;
    }
}

void write(QDataStream& out, const AnimationValue& value)
{
    // The variant index goes first, so values of different kinds stay distinct even if their bytes
    // agree.
    out << int(value.index());
    if (const auto* number = std::get_if<double>(&value))
        out << *number;
    else if (const auto* point = std::get_if<QPointF>(&value))
        out << *point;
    else
        write(out, std::get<QPainterPath>(value));
}

void write(QDataStream& out, const Animation& animation)
{
    out << animation.keyPath().text() << animation.beginTime() << animation.duration() << animation.autoreverses()
        << animation.repeatCount() << animation.isRemovedOnCompletion() << animation.preferredFramesPerSecond();
    if (const auto* basic = dynamic_cast<const BasicAnimation*>(&animation)) {
        write(out, basic->fromValue());
        write(out, basic->toValue());
        // The curve enters the hash only through its values at these two points.
        out << basic->timingFunction().valueAt(0.25) << basic->timingFunction().valueAt(0.75);
    }
    if (const auto* keyframes = dynamic_cast<const KeyframeAnimation*>(&animation)) {
        out << int(keyframes->calculationMode()) << int(keyframes->rotationMode()) << keyframes->hasPath();
        for (const auto& value : keyframes->values())
            write(out, value);
        for (const double t : keyframes->keyTimes())
            out << t;
        for (const auto& timing : keyframes->timingFunctions())
            out << timing.valueAt(0.25) << timing.valueAt(0.75);
        if (keyframes->hasPath()) {
            for (const double p : {0.0, 0.3, 0.7})
                write(out, keyframes->valueAtProgress(p));
        }
    }
}

void write(QDataStream& out, const Layer& layer)
{
    // The type name is implementation-defined, so hashes are comparable within one build, not
    // across compilers. The sublayer count records the nesting: a root with two leaves writes 2,
    // 0, 0, a chain of three layers 1, 1, 0.
    out << QByteArray(typeid(layer).name()) << layer.bounds() << layer.position() << layer.anchorPoint()
        << layer.translation() << layer.rotation() << layer.scaleX() << layer.scaleY() << layer.affine()
        << layer.opacity() << layer.isHidden() << layer.masksToBounds() << layer.cornerRadius()
        << layer.backgroundColor() << layer.contentsScale() << layer.allowsGroupOpacity() << int(layer.renderHint())
        << int(layer.sublayers().size());
    if (const auto* shape = dynamic_cast<const ShapeLayer*>(&layer)) {
        write(out, shape->path());
        out << shape->fillColor() << shape->strokeColor() << shape->lineWidth() << int(shape->fillRule());
    }
    if (const auto* gradient = dynamic_cast<const GradientLayer*>(&layer)) {
        out << int(gradient->type()) << gradient->colors() << gradient->locations() << gradient->startPoint()
            << gradient->endPoint();
    }
    if (const auto* image = dynamic_cast<const ImageLayer*>(&layer)) {
        out << image->image().size();
        // The byte array borrows the pixels without copying; the stream takes them in before the
        // statement ends.
        if (!image->image().isNull())
            out << QByteArray::fromRawData(
                reinterpret_cast<const char*>(image->image().constBits()), int(image->image().sizeInBytes()));
    }
    out << int(layer.animations().size());
    for (const auto& [key, animation] : layer.animations()) {
        out << key;
        write(out, *animation);
    }
    // The flag tells whether the next layer in the stream is this layer's mask or an ordinary
    // child.
    out << bool(layer.mask());
}

} // namespace

quint64 fingerprint(const Layer& root)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    walk(root, [&out](const Layer& layer) { write(out, layer); });
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    quint64 h = 0;
    // The first eight digest bytes are packed with the first one highest. Without the quint8 cast
    // a negative char would sign-extend and set all the higher bits.
    for (int i = 0; i < 8; ++i)
        h = (h << 8) | quint8(digest[i]);
    return h;
}

quint64 drawsBetween(quint64 from, quint64 to)
{
    // Each step adds the golden-ratio constant, so the number of steps is
    // the difference times its inverse modulo 2^64.
    const quint64 gamma = 0x9E3779B97F4A7C15ULL;
    quint64 inverse = gamma;
    // Newton's iteration: an odd number is its own inverse modulo 8, so the start has 3 correct
    // bits and each round doubles them (6, 12, 24, 48, 96), past 64 after five.
    for (int i = 0; i < 6; ++i)
        inverse *= 2 - gamma * inverse;
    return (to - from) * inverse;
}

SceneRNG after(quint64 seed, quint64 n)
{
    return SceneRNG(seed + n * 0x9E3779B97F4A7C15ULL);
}

quint64 starDraws(const Layer& container, long long attempts, bool keepFunction)
{
    quint64 kept = 0;
    quint64 groups = 0;
    quint64 bright = 0;
    for (const auto& layer : container.sublayers()) {
        if (const auto* shape = dynamic_cast<const ShapeLayer*>(layer.get())) {
            ++groups;
            kept += quint64(subpaths(shape->path()));
        } else if (dynamic_cast<const GradientLayer*>(layer.get())) {
            ++bright;
        }
    }
    // Without a keep function every attempt becomes a star, so its two extra draws are folded in
    // (2 + 2 = 4). With one, 300 attempts, 200 kept stars, 6 groups and 10 bright stars give 900 +
    // 400 + 18 + 20 = 1338.
    const quint64 perAttempt = keepFunction ? 3 : 4;
    const quint64 keptExtra = keepFunction ? 2 : 0;
    return perAttempt * quint64(attempts) + keptExtra * kept + 3 * groups + 2 * bright;
}

quint64 forestDraws(const Layer& row)
{
    // The row must be a ShapeLayer, or the reference cast throws, and its path needs at least the
    // ground band, or the subtraction wraps. With 31 subpaths there are 30 trees: 64 + 300 = 364
    // draws.
    const auto& path = dynamic_cast<const ShapeLayer&>(row).path();
    return 64 + 10 * quint64(subpaths(path) - 1);
}

int subpaths(const QPainterPath& path)
{
    // An empty path gives 0.
    int n = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        n += path.elementAt(i).isMoveTo();
    return n;
}

} // namespace SceneTree
