#pragma once

#include "Features/CustomWallpapers/SvgTransformList.h"
#include "Features/CustomWallpapers/SvgTree.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <array>
#include <functional>
#include <limits>
#include <optional>

// The animations an SVG wallpaper carries, read once from the tree and
// evaluated as a pure function of time: CSS @keyframes (opacity and
// transform, with their timing functions, delays, iteration counts and
// directions) and SMIL <animate> / <animateTransform> / <set>. Elements are
// named by their index in SvgTree::elements(), so the same animations apply
// to any copy of the tree.
//
// What is not played: event-based begins, motion paths, colour animation
// (the colour of such a frame is the base one) and CSS properties other than
// opacity and transform.
class SvgAnimations
{
public:
    // An element's box in its own user space, for origins relative to it
    // ("transform-box: fill-box", percentages, "center").
    using BoxOf = std::function<QRectF(int element)>;
    // The control points x1, y1, x2, y2 of a cubic Bézier timing curve.
    using Curve = std::array<double, 4>;

    struct Timing {
        double duration = 0; // seconds
        double delay = 0;
        double iterations = 1; // infinity for ever
        enum class Direction { normal, reverse, alternate, alternateReverse } direction = Direction::normal;
        bool freeze = false; // keeps the last value after the end
        // Where a keyframe interval maps its time: a cubic Bézier, or steps.
        Curve bezier {0, 0, 1, 1};
        bool discrete = false;
    };

    // What one element looks like at a point in time: unset parts keep
    // the element's own values.
    struct Frame {
        std::optional<double> opacity;
        // Replaces the element's transform attribute (its own transform).
        std::optional<QTransform> transform;
        QHash<QString, QString> attributes;
    };

    explicit SvgAnimations(const SvgTree& tree);

    bool isEmpty() const { return m_targets.isEmpty(); }
    // Animated elements, in document order.
    const QList<int>& targets() const { return m_targets; }
    // Whether the element's picture itself changes (an animated attribute
    // other than opacity and transform), not just where and how opaque.
    bool changesRaster(int element) const;
    // Seconds after which every animation repeats; 0 when none loops.
    double period() const;

    Frame frameAt(int element, double t, const BoxOf& box = {}) const;
    // Writes the frame at t into tree (a copy of the one read) and takes
    // out every animation, so Qt's renderer draws exactly that frame.
    void apply(SvgTree& tree, double t, const BoxOf& box = {}) const;
    // Takes the animation elements and the CSS animation declarations out
    // of a tree, leaving its base picture.
    static void strip(SvgTree& tree);

    // Progress (0..1) within the current interval's iteration, or nothing
    // before the start and after an unfrozen end. Public for the tests.
    static std::optional<double> progress(const Timing& timing, double t);
    static double ease(const Curve& bezier, double x);

private:
    struct Key {
        Key(double at = 0, const QString& text = QString())
            : offset(at)
            , value(text)
        {
        }
        double offset;
        QString value;
        // Read once, when the track is made: frames only blend them.
        SvgTransformList transform;
        std::optional<double> number;
    };
    struct Sample {
        QString text;
        std::optional<double> number;
        QTransform matrix;
    };
    struct Track {
        int element = -1;
        QString attribute; // "opacity", "transform" or a SMIL attribute name
        QList<Key> keys;
        Timing timing;
        bool css = false;
        bool additive = false;
        QString smilType; // animateTransform's type
        QList<Curve> splines; // per interval for calcMode="spline"
        QString origin; // CSS transform-origin
        bool fillBox = false;
        double baseOpacity = 1;
        SvgTransformList baseTransform;
    };

    void readCss(const SvgTree& tree, const QList<SvgTree::Node*>& elements);
    void readSmil(const QList<SvgTree::Node*>& elements);
    static void readKeys(Track& track);
    bool sampleAt(const Track& track, double t, Sample* sample) const;
    QTransform originShift(const Track& track, const BoxOf& box, QPointF* origin) const;

    QList<Track> m_tracks;
    QHash<int, QList<qsizetype>> m_tracksOf; // element to its tracks, in order
    QList<int> m_targets;
};
