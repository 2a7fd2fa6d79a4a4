#include "Features/Pet/PetStageView.h"

#include "Features/Pet/PetPoseLibrary.h"
#include "Features/Pet/PetRig.h"
#include "Features/Pet/PetSpecies.h"
#include "Platform/Clock.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A cue older than this when the stage first sees it is history, not news.
constexpr qint64 kCueFreshMs = 20'000;
// A frame whose outlines moved less than this (device pixels) from the one
// on screen, eyes as they were, is not drawn: a pet asleep or at rest
// breathes by fractions of a pixel, and drawing those frames changes no
// pixel anyone could see.
constexpr double kUnseenShiftPixels = 0.25;
constexpr double kUnseenBlink = 0.02;

double pathShift(const QPainterPath& from, const QPainterPath& to)
{
    if (from.elementCount() != to.elementCount())
        return std::numeric_limits<double>::infinity();
    double shift = 0;
    for (int i = 0; i < from.elementCount(); ++i) {
        const QPainterPath::Element a = from.elementAt(i);
        const QPainterPath::Element b = to.elementAt(i);
        if (a.type != b.type)
            return std::numeric_limits<double>::infinity();
        shift = std::max({shift, std::abs(a.x - b.x), std::abs(a.y - b.y)});
    }
    return shift;
}

} // namespace

PetStageView::PetStageView(Mode mode, PetKind kind, Clock& clock, PetRandom& random, QWidget* parent)
    : QWidget(parent)
    , m_mode(mode)
    , m_clock(clock)
    , m_random(random)
    , m_motion(std::make_unique<PetMotion>(kind, random))
{
    m_motion->setConfined(mode == Mode::portrait);
    // The pet never takes the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PetStageView::onFrame);
}

double PetStageView::frameRateCap(double drawCost)
{
    // A frame here is the pet's step, its drawing on a pool thread and the
    // copy into the window. bench_pet puts the solid styles at about 0.7 to
    // 1.5 ms at the largest size and the line style at 1.9 to 3.2 ms. The
    // rule: 60 frames a second only while a frame stays within its 1 ms
    // budget, 45 up to half as much again, 30 beyond, so a pet that costs
    // more is drawn less often and its share of the processor stays near
    // what a pet within budget takes.
    if (drawCost < 0.001)
        return 60;
    if (drawCost < 0.0015)
        return 45;
    return 30;
}

double PetStageView::walkingRate(double pixelsPerSecond)
{
    // A frame costs the same whatever it shows, so a slow walk drawn at 60
    // frames a second moves the pet by a fraction of a pixel a frame and
    // spends most frames on changes nobody sees. Steps of a pixel and a
    // half keep a walk smooth; legs in swing move faster than the body but
    // read as motion at these rates. Never below 24: the gait itself, not
    // only the travel, has to stay fluid.
    constexpr double kPixelsPerFrame = 1.5;
    return std::clamp(std::ceil(pixelsPerSecond / kPixelsPerFrame), 24.0, 60.0);
}

double PetStageView::largestShift(const PetParts& from, const PetParts& to)
{
    double shift = 0;
    for (const auto member : {&PetParts::farFront, &PetParts::farHind, &PetParts::nearFront, &PetParts::nearHind,
             &PetParts::tail, &PetParts::torso, &PetParts::neck, &PetParts::head, &PetParts::earFar, &PetParts::earNear,
             &PetParts::underside, &PetParts::undersideCore, &PetParts::scutes})
        shift = std::max(shift, pathShift(from.*member, to.*member));
    if (from.socks.size() != to.socks.size() || from.stripes.size() != to.stripes.size()
        || from.faceCenter.has_value() != to.faceCenter.has_value() || from.headHidden != to.headHidden
        || from.tailInFront != to.tailInFront)
        return std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < from.socks.size(); ++i)
        shift = std::max(shift, pathShift(from.socks[i], to.socks[i]));
    const auto pointShift
        = [](QPointF a, QPointF b) { return std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())); };
    for (std::size_t i = 0; i < from.stripes.size(); ++i)
        shift = std::max({shift, pointShift(from.stripes[i].p1(), to.stripes[i].p1()),
            pointShift(from.stripes[i].p2(), to.stripes[i].p2())});
    if (from.faceCenter)
        shift = std::max(shift, pointShift(*from.faceCenter, *to.faceCenter));
    // The face's points are in rig units.
    shift = std::max({shift, pointShift(from.eye, to.eye) * to.unit, pointShift(from.farEye, to.farEye) * to.unit,
        pointShift(from.nose, to.nose) * to.unit, std::abs(from.farEyeAlpha - to.farEyeAlpha) * to.unit,
        std::abs(from.propAlpha - to.propAlpha) * to.unit, pointShift(from.propCenter, to.propCenter)});
    return shift;
}

double PetStageView::nowSeconds() const
{
    return double(m_clock.monotonicMs()) / 1000;
}

void PetStageView::apply(const PetStageConfig& config)
{
    const PetStageConfig previous = m_config;
    const bool first = !m_applied;
    m_applied = true;
    m_config = config;
    if (first || previous.accent != config.accent) {
        const QColor rgb = config.accent.isValid() ? config.accent.toRgb() : QColor(Qt::white);
        m_accentRGB = {rgb.redF(), rgb.greenF(), rgb.blueF()};
        m_painter.reset();
    }
    if (!m_painter || previous.kind != config.kind || previous.style != config.style) {
        m_painter.emplace(config.kind, config.style, m_accentRGB);
        m_drawingStale = true;
        update();
    }
    if (m_mode == Mode::portrait && (previous.kind != config.kind || m_portraitCentre == 0)) {
        if (previous.kind != config.kind) {
            m_motion = std::make_unique<PetMotion>(config.kind, m_random);
            m_motion->setConfined(true);
        }
        measurePortraitCentre();
    }
    if (m_mode == Mode::roam) {
        m_motion->setFocusNap(config.focusNap);
        // Each cue is news once: a stage acts on a cue date it has not seen,
        // and only while the cue is fresh.
        if (config.cue && config.cueAt && config.cueAt != previous.cueAt
            && config.cueAt->msecsTo(m_clock.now()) < kCueFreshMs)
            m_motion->perform(*config.cue);
    }
    if (previous.height != config.height || previous.enabled != config.enabled)
        update();
    updateRunning();
    if (!isRunning() && !isCovered())
        tick();
}

bool PetStageView::isCovered() const
{
    return m_mode == Mode::roam && m_occluded;
}

void PetStageView::measurePortraitCentre()
{
    const PetSpecies& species = PetSpecies::of(m_config.kind);
    PetFrame neutral;
    neutral.pose = PetPoseLibrary::standing(species);
    const PetParts parts = PetRig::build(species, neutral, QPointF(0, 0), 1);
    m_portraitCentre = -(parts.minX + parts.maxX) / 2;
}

void PetStageView::setAnimated(bool animated)
{
    if (m_animated == animated)
        return;
    m_animated = animated;
    updateRunning();
}

void PetStageView::setOccluded(bool occluded)
{
    if (m_occluded == occluded)
        return;
    m_occluded = occluded;
    updateRunning();
}

void PetStageView::updateRunning()
{
    const bool shouldRun = isVisible() && m_config.enabled && (m_mode == Mode::roam ? !m_occluded : m_animated);
    if (shouldRun && !m_timer.isActive()) {
        m_currentFPS = 0;
        m_timer.start(1000 / 30);
    } else if (!shouldRun) {
        m_timer.stop();
    }
}

void PetStageView::onFrame()
{
    tick();
    double cap = m_mode == Mode::portrait ? 30 : frameRateCap(m_drawCost);
    const PetMotion& motion = *m_motion;
    if (m_mode == Mode::roam && !motion.act() && !motion.turning() && !motion.settling() && motion.speed() > 0.005)
        cap = std::min(cap, walkingRate(motion.speed() * motion.unit() * devicePixelRatioF()));
    const double fps = std::min(m_motion->preferredFPS(), cap);
    if (fps != m_currentFPS) {
        m_currentFPS = fps;
        m_timer.setInterval(int(std::lround(1000 / fps)));
    }
}

void PetStageView::advance(double now, bool userIdle)
{
    double dt = 1.0 / 30;
    if (!m_motion->lastDate()) {
        // A new motion starts 30 % of the way along its range.
        const double start = m_motion->minX() + 0.3 * (m_motion->maxX() - m_motion->minX());
        m_motion->setX(start);
        m_motion->setTargetX(start);
    } else {
        // A clock going backwards gives no step; a long gap at most 0.1 s.
        dt = std::clamp(now - *m_motion->lastDate(), 0.0, 0.1);
    }
    m_motion->setLastDate(now);
    m_motion->step(dt, userIdle);
}

void PetStageView::tick()
{
    if (!m_config.enabled || width() <= 0)
        return;
    const double now = nowSeconds();
    if (m_config.kind != m_motion->kind())
        m_motion->setKind(m_config.kind);
    const double h = m_config.height;
    m_motion->setUnit(h * m_motion->species().scale);
    QElapsedTimer timer;
    timer.start();
    if (m_mode == Mode::roam)
        tickRoam(now);
    else
        tickPortrait(now);
    const PetFrame frame = m_motion->frame();
    const PetSpecies& species = PetSpecies::of(m_config.kind);
    PetParts parts = PetRig::build(species, frame, m_origin, h * species.scale);
    if (m_mode == Mode::roam && m_parts && m_frame && !m_drawingStale
        && std::abs(frame.blink - m_frame->blink) < kUnseenBlink
        && largestShift(*m_parts, parts) * devicePixelRatioF() < kUnseenShiftPixels) {
        // The pet moved on, but no pixel of it would change: what is on
        // screen stays, and the next frame is measured against it.
        m_tickCost = double(timer.nsecsElapsed()) / 1e9;
        return;
    }
    m_frame = frame;
    m_parts = std::move(parts);
    const QRectF previous = m_drawn;
    if (m_mode == Mode::roam) {
        // Only the pixels the figure can reach this frame are drawn and sent
        // to the window, well under half of the patch it walks in; the
        // damage is where it was and where it is now.
        const double scale = devicePixelRatioF();
        const QRectF reach = PetPainter::bounds(*m_parts);
        const QRectF snapped(QPointF(std::floor(reach.left() * scale) / scale, std::floor(reach.top() * scale) / scale),
            QPointF(std::ceil(reach.right() * scale) / scale, std::ceil(reach.bottom() * scale) / scale));
        m_drawn = snapped & m_canvas;
        update((previous | m_drawn).toAlignedRect());
    } else {
        m_drawn = m_canvas;
        update();
    }
    m_drawingStale = true;
    m_tickCost = double(timer.nsecsElapsed()) / 1e9;
}

void PetStageView::tickRoam(double now)
{
    const double h = m_config.height;
    const double margin = 1.2 * h;
    m_motion->setRange(margin, std::max(width() - margin, margin + 1));
    if (!m_motion->confined())
        m_motion->setX(std::clamp(m_motion->x(), m_motion->minX(), m_motion->maxX()));
    advance(now, m_config.userIdle);

    // The patch moves with the pet, snapped to whole device pixels; the pet
    // itself keeps its exact place and its ground line 8 points above the
    // bottom inset.
    const double scale = devicePixelRatioF();
    const double halfWidth = std::ceil(3 * h) / 2;
    const double canvasHeight = std::ceil(1.75 * h);
    const double bottom = m_config.bottomInset + 8 - 0.12 * h;
    const double left = std::floor(scale * (m_motion->x() - halfWidth)) / scale;
    const double snappedBottom = std::floor(scale * bottom) / scale;
    m_canvas = QRectF(left, height() - snappedBottom - canvasHeight, 2 * halfWidth, canvasHeight);
    m_origin = QPointF(m_motion->x(), height() - m_config.bottomInset - 8);
}

void PetStageView::tickPortrait(double now)
{
    m_motion->setRange(0, 1);
    advance(now, false);
    // The portrait pet never travels and always faces right.
    m_motion->place(width() / 2.0, true, now);
    const double h = m_config.height;
    m_canvas = rect();
    m_origin = QPointF(
        width() / 2.0 + h * PetSpecies::of(m_config.kind).scale * m_portraitCentre, height() - std::max(0.1 * h, 6.0));
}

void PetStageView::paintEvent(QPaintEvent*)
{
    if (!m_frame || !m_parts || !m_painter || !m_config.enabled)
        return;
    QElapsedTimer timer;
    timer.start();
    const bool drawn = m_drawingStale || m_drawing.area() != m_drawn;
    if (drawn) {
        m_drawing.draw(*m_painter, *m_parts, m_frame->blink, m_drawn, devicePixelRatioF());
        m_drawingStale = false;
    }
    QPainter painter(this);
    painter.drawImage(m_drawing.area().topLeft(), m_drawing.image());
    painter.end();
    if (drawn) {
        // What a frame costs: its step and its drawing, as a moving average.
        const double cost = m_tickCost + double(timer.nsecsElapsed()) / 1e9;
        m_drawCost += (cost - m_drawCost) * 0.05;
    }
}

void PetStageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateRunning();
    if (!isRunning() && !isCovered())
        tick();
}

void PetStageView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateRunning();
}

void PetStageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!isRunning() && !isCovered())
        tick();
}
