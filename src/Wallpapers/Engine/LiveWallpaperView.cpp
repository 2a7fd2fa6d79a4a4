#include "Wallpapers/Engine/LiveWallpaperView.h"

#include "Platform/Clock.h"
#include "Platform/DisplayActivity.h"
#include "Platform/ReduceMotion.h"
#include "Platform/Scheduler.h"
#include "Platform/WindowCoverage.h"
#include "Render/LayerRenderer.h"
#include "Render/TileDamage.h"
#include "Render/TimingFunction.h"
#include "Wallpapers/Engine/SceneGraphSurface.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include <QLoggingCategory>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <cmath>
#include <ctime>

namespace {

// One line per frame, off unless asked for: the benchmarks count frames
// and time the first one from it.
Q_LOGGING_CATEGORY(lcFrames, "kivo.wallpaper.frames", QtWarningMsg)

constexpr std::chrono::milliseconds rebuildDelay(300);

LiveWallpaperView::Environment withDefaults(LiveWallpaperView::Environment env)
{
    Q_ASSERT(env.coverage && env.activity && env.reduceMotion && env.clock && env.scheduler);
    if (!env.builder)
        env.builder = &WallpaperScenes::build;
    if (!env.workClockNs) {
        env.workClockNs = [] {
            // The program's processor time, its compositing threads'
            // included: wall-clock time would count every other busy program
            // as the scene's cost.
            timespec now {};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
            return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
        };
    }
    return env;
}

} // namespace

LiveWallpaperView::LiveWallpaperView(LiveWallpaperID wallpaper, bool animated, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_wallpaper(wallpaper)
    , m_animated(animated)
    , m_env(withDefaults(std::move(environment)))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    m_beginMs = nowMs();
    if (m_env.sceneGraph && m_env.sceneGraph()) {
        m_surface = std::make_unique<SceneGraphSurface>(this);
        connect(m_surface.get(), &SceneGraphSurface::framePresented, this, [this] {
            if (m_fadeClockPending)
                fadeFrameReady();
        });
    }

    const auto recheck = [this] { updateClock(false); };
    connect(m_env.coverage, &WindowCoverage::changed, this, recheck);
    connect(m_env.activity, &DisplayActivity::screensAsleepChanged, this, recheck);
    connect(m_env.activity, &DisplayActivity::sessionInactiveChanged, this, recheck);
    connect(m_env.reduceMotion, &ReduceMotion::reduceMotionChanged, this, recheck);
    // No scene yet: the first layout builds it.
    updateClock(false);
}

LiveWallpaperView::~LiveWallpaperView() = default;

bool LiveWallpaperView::hasScene() const
{
    return m_renderer || (m_surface && m_surface->hasScene());
}

qint64 LiveWallpaperView::nowMs() const
{
    return m_env.clock->monotonicMs();
}

double LiveWallpaperView::stillTime(LiveWallpaperID wallpaper)
{
    return wallpaper == LiveWallpaperID::breathe ? 1003.6 : 1000.0;
}

double LiveWallpaperView::sceneTime() const
{
    if (m_clock == ClockState::running)
        return double(nowMs() - m_beginMs) / 1000.0;
    return m_timeOffset;
}

bool LiveWallpaperView::isFrameTimerActive() const
{
    return m_frameTimer && m_frameTimer->isActive();
}

bool LiveWallpaperView::isRebuildPending() const
{
    return m_pendingRebuild && m_pendingRebuild->isActive();
}

void LiveWallpaperView::setWallpaper(LiveWallpaperID wallpaper)
{
    if (wallpaper == m_wallpaper)
        return;
    m_wallpaper = wallpaper;
    if (m_clock == ClockState::still)
        m_timeOffset = stillTime(wallpaper);
    rebuild(0.8, true);
    Q_EMIT wallpaperChanged();
}

void LiveWallpaperView::setAnimated(bool animated)
{
    if (animated == m_animated)
        return;
    m_animated = animated;
    updateClock(true);
    Q_EMIT animatedChanged();
}

bool LiveWallpaperView::isSeen() const
{
    if (!isVisible() || window()->isMinimized())
        return false;
    const QScreen* on = screen();
    return !(on && m_env.coverage->isCovered(on->geometry()));
}

LiveWallpaperView::ClockState LiveWallpaperView::targetClock() const
{
    if (!m_animated || m_env.reduceMotion->reduceMotion())
        return ClockState::still;
    if (!isSeen() || m_env.activity->screensAsleep() || m_env.activity->sessionInactive())
        return ClockState::paused;
    return ClockState::running;
}

void LiveWallpaperView::updateClock(bool fade)
{
    const ClockState target = targetClock();
    if (target == m_clock)
        return;
    switch (target) {
    case ClockState::running:
        // Go on from the time that stood still (after a still frame: the
        // still time).
        m_beginMs = nowMs() - qint64(std::llround(m_timeOffset * 1000.0));
        break;
    case ClockState::paused:
        if (m_clock == ClockState::running)
            m_timeOffset = sceneTime();
        break;
    case ClockState::still:
        if (fade && isVisible() && hasScene())
            startFade(0.6, false);
        m_timeOffset = stillTime(m_wallpaper);
        break;
    }
    m_clock = target;
    updateFrameDriver();
    refresh();
    Q_EMIT clockStateChanged(m_clock);
}

double LiveWallpaperView::backingScale() const
{
    return devicePixelRatioF();
}

void LiveWallpaperView::rebuild(double fadeSeconds, bool eased)
{
    m_pendingRebuild.reset();
    if (width() < 2 || height() < 2)
        return; // the old scene, if any, stays
    const bool fade = fadeSeconds > 0 && hasScene() && isVisible();
    const double scale = backingScale();
    const QSizeF size(width(), height());
    if (m_surface) {
        m_surface->showScene(m_env.builder(m_wallpaper, size, scale), size, sceneTime(), fade);
        m_surface->setViewSize(size);
        if (fade)
            startFade(fadeSeconds, eased);
        else
            endFade();
    } else {
        if (fade)
            startFade(fadeSeconds, eased);
        m_renderer = std::make_unique<LayerRenderer>(m_env.builder(m_wallpaper, size, scale));
        m_renderer->setBackground(0xff000000);
    }
    m_builtSize = size;
    m_builtScale = scale;
    ++m_builds;
    m_frameStale = true;
    // Another scene or size: its frames are measured afresh.
    const auto interval = m_pacer.interval();
    m_pacer.reset();
    m_frameWorkNs = 0;
    if (m_pacer.interval() != interval)
        m_frameTimer.reset();
    updateFrameDriver();
    update();
}

void LiveWallpaperView::scheduleRebuild()
{
    // Each call restarts the wait.
    m_pendingRebuild = m_env.scheduler->singleShot(rebuildDelay, [this] { runPendingRebuild(); });
}

void LiveWallpaperView::runPendingRebuild()
{
    if (QSizeF(width(), height()) == m_builtSize && std::abs(backingScale() - m_builtScale) <= 0.01) {
        m_pendingRebuild.reset();
        m_frameStale = true; // back at the built size: shown unstretched
        update();
        return;
    }
    rebuild(0.3, true);
}

void LiveWallpaperView::startFade(double seconds, bool eased)
{
    m_fadeSeconds = seconds;
    m_fadeEased = eased;
    m_fadeClockPending = true;
    if (m_surface) {
        // The outgoing picture: the old scene's mirror, frozen at its last
        // moment, or this one's frame as it is now for a fade to its still
        // frame.
        if (!m_surface->hasOutgoing())
            m_surface->freezePicture();
        m_surface->setOutgoingOpacity(1.0);
        m_fading = true;
        updateFrameDriver();
        return;
    }
    // The picture of this moment fades out over whatever comes next.
    QImage from(size() * backingScale(), QImage::Format_ARGB32_Premultiplied);
    if (from.isNull())
        return;
    from.setDevicePixelRatio(backingScale());
    from.fill(Qt::black);
    {
        QPainter painter(&from);
        paintFrame(painter);
    }
    m_fadeFrom = from;
    m_fading = true;
    updateFrameDriver();
}

void LiveWallpaperView::fadeFrameReady()
{
    m_fadeClockPending = false;
    m_fadeStartMs = nowMs();
}

double LiveWallpaperView::fadeProgress() const
{
    if (m_fadeClockPending)
        return 0.0;
    return m_fadeSeconds > 0 ? double(nowMs() - m_fadeStartMs) / (m_fadeSeconds * 1000.0) : 1.0;
}

void LiveWallpaperView::endFade()
{
    m_fadeFrom = QImage();
    m_fading = false;
    m_fadeClockPending = false;
    if (m_surface)
        m_surface->dropOutgoing();
}

void LiveWallpaperView::tick()
{
    // Beside the frames: a tick that finds nothing changed draws none.
    qCDebug(lcFrames) << "tick";
    // The last frame's work is in (its drawing followed its tick): it
    // decides the pace of the next ones.
    if (m_frameWorkNs > 0 && !m_surface) {
        const bool changed = m_pacer.record(double(m_frameWorkNs) / 1e6);
        m_frameWorkNs = 0;
        if (changed) {
            m_frameTimer.reset();
            updateFrameDriver();
        }
    }
    if (m_fading && fadeProgress() >= 1.0) {
        endFade();
        updateFrameDriver();
        update();
    }
    if (m_surface) {
        // The scene graph is paced by its render loop: the work is not
        // measured (reading the process's clock sums every thread's).
        refresh();
        return;
    }
    const qint64 start = m_env.workClockNs();
    refresh();
    m_frameWorkNs += m_env.workClockNs() - start;
}

void LiveWallpaperView::refresh()
{
    if (m_surface) {
        if (!m_surface->hasScene() || !isVisible() || m_surface->isFramePending())
            return;
        m_surface->advance(sceneTime());
        if (m_fading) {
            const double progress = std::min(fadeProgress(), 1.0);
            const double eased = m_fadeEased ? TimingFunction::easeInEaseOut().valueAt(progress) : progress;
            m_surface->setOutgoingOpacity(1.0 - eased);
        }
        ++m_frames;
        qCDebug(lcFrames) << "frame" << m_frames;
        Q_EMIT framePainted();
        return;
    }
    if (!m_renderer || !isVisible()) {
        // Drawn when it shows again.
        m_frameStale = true;
        update();
        return;
    }
    const QRegion damage = advanceFrame(sceneTime());
    if (m_fading) {
        update(); // the fade changes every pixel
        return;
    }
    // Only what changed goes to the screen, handed over as one region:
    // each update() call of its own would merge into the widget's dirty
    // region one rectangle at a time.
    const double dpr = backingScale();
    if (dpr == 1.0) {
        update(TileDamage::presentation(damage));
        return;
    }
    std::vector<QRect> logical;
    logical.reserve(size_t(damage.rectCount()));
    for (const QRect& rect : damage) {
        logical.push_back(QRectF(rect.x() / dpr, rect.y() / dpr, rect.width() / dpr, rect.height() / dpr)
                              .toAlignedRect()
                              .adjusted(-1, -1, 1, 1));
    }
    update(TileDamage::presentation(TileDamage::unite(logical)));
}

QSize LiveWallpaperView::framePixelSize() const
{
    return (QSizeF(size()) * backingScale()).toSize();
}

QTransform LiveWallpaperView::deviceTransform() const
{
    const double dpr = backingScale();
    QTransform device = QTransform::fromScale(dpr, dpr);
    if (m_builtSize.width() > 0 && m_builtSize.height() > 0 && QSizeF(width(), height()) != m_builtSize)
        device = QTransform::fromScale(width() / m_builtSize.width(), height() / m_builtSize.height()) * device;
    return device;
}

QRegion LiveWallpaperView::advanceFrame(double t)
{
    const QSize pixels = framePixelSize();
    if (pixels.isEmpty() || !m_renderer)
        return {};
    const QRegion damage = m_renderer->damage(t, deviceTransform(), QRect(QPoint(), pixels));
    m_frameStale = false;
    if (m_fadeClockPending)
        fadeFrameReady();
    if (!damage.isEmpty()) {
        ++m_frames;
        qCDebug(lcFrames) << "frame" << m_frames;
        Q_EMIT framePainted();
    }
    return damage;
}

void LiveWallpaperView::updateFrameDriver()
{
    // Frames only while the clock runs or a cross-fade plays: a paused or
    // still view wakes nobody.
    const bool needed = (m_clock == ClockState::running && hasScene()) || m_fading;
    if (needed && !m_frameTimer)
        m_frameTimer = m_env.scheduler->repeating(m_pacer.interval(), [this] { tick(); });
    else if (!needed)
        m_frameTimer.reset();
}

void LiveWallpaperView::paintFrame(QPainter& painter)
{
    paintFrame(painter, QRegion(rect()));
}

void LiveWallpaperView::paintFrame(QPainter& painter, const QRegion& region)
{
    if (m_surface) {
        // Read back from the GPU (grabs and tests only: on screen the
        // surface shows itself).
        const QImage frame = m_surface->grab();
        if (frame.isNull())
            painter.fillRect(rect(), Qt::black);
        else
            painter.drawImage(QRectF(0, 0, width(), height()), frame);
        return;
    }
    if (m_renderer && (m_frameStale || !m_renderer->compositor().hasFrame()))
        advanceFrame(sceneTime());
    if (!m_renderer || !m_renderer->compositor().hasFrame())
        painter.fillRect(rect(), Qt::black);
    else
        paintScene(painter, region);
    if (!m_fadeFrom.isNull()) {
        const double progress = fadeProgress();
        if (progress < 1.0) {
            const double eased = m_fadeEased ? TimingFunction::easeInEaseOut().valueAt(progress) : progress;
            painter.save();
            painter.setOpacity(1.0 - eased);
            painter.drawImage(QRectF(0, 0, width(), height()), m_fadeFrom);
            painter.restore();
        }
    }
}

void LiveWallpaperView::paintScene(QPainter& painter, const QRegion& region)
{
    const double dpr = backingScale();
    QRegion pixels = region;
    if (dpr != 1.0) {
        // Joined at once: adding one by one rebuilds the region each time.
        std::vector<QRect> scaled;
        scaled.reserve(size_t(region.rectCount()));
        for (const QRect& rect : region)
            scaled.push_back(
                QRectF(rect.x() * dpr, rect.y() * dpr, rect.width() * dpr, rect.height() * dpr).toAlignedRect());
        pixels = TileDamage::unite(scaled);
    }
    pixels &= QRect(QPoint(), framePixelSize());
    // Where the painter writes straight into an image of device pixels (the
    // window's back buffer), the scene is composited right there: no frame
    // of our own, no copy of it.
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    const QTransform toDevice = painter.deviceTransform();
    if (target && target->devType() == QInternal::Image && toDevice.type() <= QTransform::TxTranslate) {
        auto* image = static_cast<QImage*>(target);
        const QPoint offset(int(std::lround(toDevice.dx())), int(std::lround(toDevice.dy())));
        const bool pixelsMatch = image->devicePixelRatio() == 1.0 && dpr == 1.0
            && (image->format() == QImage::Format_ARGB32_Premultiplied || image->format() == QImage::Format_RGB32)
            && image->rect().contains(QRect(offset, framePixelSize()) & image->rect())
            && std::abs(toDevice.dx() - offset.x()) < 1e-9 && std::abs(toDevice.dy() - offset.y()) < 1e-9;
        if (pixelsMatch) {
            painter.save();
            painter.resetTransform();
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            m_renderer->paint(CompositePainter::Target {image, offset, &painter, QPoint()}, pixels);
            painter.restore();
            return;
        }
    }
    // Elsewhere (a scaled screen, a grab into a pixmap): drawn apart, then
    // copied over.
    const QRect area = pixels.boundingRect();
    if (area.isEmpty())
        return;
    QImage scratch(area.size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter inner(&scratch);
        inner.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        m_renderer->paint(CompositePainter::Target {&scratch, -area.topLeft(), &inner, -area.topLeft()}, pixels);
    }
    scratch.setDevicePixelRatio(dpr);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(area.x() / dpr, area.y() / dpr), scratch);
    painter.restore();
}

void LiveWallpaperView::paintEvent(QPaintEvent* event)
{
    if (m_surface)
        return; // the scene-graph surface covers the view
    const qint64 start = m_env.workClockNs();
    {
        QPainter painter(this);
        paintFrame(painter, event->region());
    }
    if (m_frameTimer)
        m_frameWorkNs += m_env.workClockNs() - start;
}

void LiveWallpaperView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (width() < 2 || height() < 2)
        return;
    if (m_surface)
        m_surface->setViewSize(QSizeF(width(), height()));
    if (hasScene() && m_builtSize.width() > 0 && m_builtSize.height() > 0) {
        // The old scene stretches at once; the rebuild waits for the size
        // to settle.
        if (QSizeF(width(), height()) != m_builtSize)
            scheduleRebuild();
        m_frameStale = true;
        update();
        return;
    }
    rebuild(0, false);
}

void LiveWallpaperView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!hasScene())
        rebuild(0, false);
    else if (std::abs(backingScale() - m_builtScale) > 0.01)
        scheduleRebuild();
    updateClock(false);
}

void LiveWallpaperView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_pendingRebuild.reset();
    updateClock(false);
}

void LiveWallpaperView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Another screen may be covered differently, or have another scale.
    if (hasScene() && std::abs(backingScale() - m_builtScale) > 0.01)
        scheduleRebuild();
    updateClock(false);
}
