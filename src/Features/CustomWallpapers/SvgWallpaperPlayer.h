#pragma once

#include "Features/CustomWallpapers/SvgAnimations.h"
#include "Features/CustomWallpapers/SvgTree.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QTransform>
#include <atomic>
#include <memory>
#include <vector>

class QPainter;

// Plays an SVG wallpaper's own animations at a screen's size, cheaply
// enough to run all day. Every element that moves is drawn once by Qt's SVG
// renderer into a picture of its own, and the still parts between them
// into pictures of theirs; a frame then only stacks those pictures with
// each animated element's transform and opacity at that time, and repaints
// only where something moved. Elements whose picture itself changes (an
// animated size or colour) are drawn again for each frame.
//
// The picture covers the size it is prepared for (scaled to fill and
// cropped, centred) on the near-black page colour, like the wallpaper's page.
// prepare() may run on any thread; afterwards the player is read-only.
//
// What a drawing may ask is bounded: the elements that move, the ones drawn
// again for every frame, the copies of the document preparing makes, and
// the memory of the pictures. A drawing past a bound is not played (its
// still picture stands for it) and says which bound it passed.
class SvgWallpaperPlayer
{
public:
    // When a still frame is taken: the moment the page's snapshot was taken,
    // a little after its load.
    static constexpr double kStillTime = 0.6;
    static inline const QColor kPageColor {0x05, 0x06, 0x0c};

    // Far above what a wallpaper made to be light asks (a few large groups
    // that move, some 150 shapes in all), far below what would take a core
    // or the memory of the machine.
    static constexpr int kMaxAnimatedElements = 256;
    static constexpr int kMaxRedrawnLayers = 8;
    // Elements of the document parsed for each frame (every redrawn layer
    // is a copy of the whole document) and while preparing.
    static constexpr qint64 kMaxElementsPerFrame = 40'000;
    static constexpr qint64 kMaxPreparedElements = 4'000'000;
    static constexpr qint64 kMaxPictureBytes = 256LL * 1024 * 1024;

    enum class Limit { none, tooManyMovingParts, tooMuchMemory };

    explicit SvgWallpaperPlayer(const QByteArray& svg);
    ~SvgWallpaperPlayer();

    bool isValid() const { return m_valid; }
    bool isAnimated() const { return m_animations && !m_animations->isEmpty() && m_limit == Limit::none; }
    // The bound the drawing passed, if any; it is then not played.
    Limit limit() const { return m_limit; }

    // Draws the pictures of every frame for this size, once (a player is
    // made for one size). False, with nothing prepared, when the drawing
    // passes a bound or `stop` turns true on the way (checked between
    // pictures).
    bool prepare(const QSize& pixelSize, const std::atomic<bool>* stop = nullptr);
    QSize size() const { return m_size; }
    // Pixels of the prepared pictures, for the benchmark's memory figure.
    qint64 cachedBytes() const;
    int layerCount() const;
    // Elements of the drawing's tree still held, the larger part of its
    // memory before it is prepared: none once prepared or refused.
    qsizetype heldElements() const;

    // Draws the frame at t over (0, 0, size) where it meets clip.
    void paint(QPainter& painter, double t, const QRegion& clip) const;
    // The pixels whose colour may differ between the frames at from and to.
    QRegion damage(double from, double to) const;
    QImage frame(double t) const;

    // The whole document at t through Qt's renderer in one pass: the
    // reference the layered frames are held to, and the still picture.
    static QImage renderFlat(const QByteArray& svg, const QSize& size, double t);
    // Where the view box lands in an image of this size (cover fit).
    static QRectF coverRect(const QRectF& viewBox, const QSize& size);

private:
    struct Item;
    QTransform layerTransform(const Item& item, double t) const;
    double layerOpacity(const Item& item, double t) const;
    QRect deviceBounds(const Item& item, double t) const;
    QImage renderDynamic(const Item& item, double t) const;

    bool m_valid = false;
    Limit m_limit = Limit::none;
    SvgTree m_tree;
    std::unique_ptr<SvgAnimations> m_animations;
    QSize m_size;
    QRectF m_viewBox;
    QTransform m_viewTransform;
    std::vector<std::unique_ptr<Item>> m_items;
    SvgAnimations::BoxOf m_boxOf;
    QHash<int, QRectF> m_boxes;
};
