#include "Features/CustomWallpapers/CustomWallpaperView.h"

#include "Features/CustomWallpapers/CustomWallpaperStore.h"
#include "Features/CustomWallpapers/SvgWallpaperPlayer.h"
#include "Platform/Clock.h"
#include "Platform/Coalescer.h"
#include "Platform/DisplayActivity.h"
#include "Platform/HeifDecoder.h"
#include "Platform/ReduceMotion.h"
#include "Platform/RegularFile.h"
#include "Platform/Scheduler.h"
#include "Platform/WindowCoverage.h"

#include <QFile>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>
#endif

CustomWallpaperView::CustomWallpaperView(CustomWallpaperStore& store, const CustomWallpaper& wallpaper, bool animate,
    LiveWallpaperView::Environment environment, QThreadPool& pool, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_wallpaper(wallpaper)
    , m_animate(animate)
    , m_env(std::move(environment))
    , m_pool(pool)
    , m_resize(new Coalescer(
          [this] {
              if (pixelSize() != m_builtSize)
                  rebuild();
          },
          this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_store, &CustomWallpaperStore::stillReady, this, [this](const QString& id) {
        if (id != m_wallpaper.id || key() == m_shownKey)
            return;
        // A playing drawing keeps playing: only the still under it (shown
        // until the player is ready) is read again.
        if (isLive() && m_builtSize.isValid()) {
            m_shownKey = key();
            loadPicture();
            return;
        }
        rebuild();
    });
    connect(&m_pictureJob, &QFutureWatcher<QImage>::finished, this, [this] {
        if (m_pictureJob.property("generation").toInt() != m_generation)
            return;
        m_picture = m_pictureJob.result();
        update();
        Q_EMIT pictureReady();
    });
    connect(&m_playerJob, &QFutureWatcher<std::shared_ptr<SvgWallpaperPlayer>>::finished, this, [this] {
        if (m_playerJob.property("generation").toInt() != m_generation)
            return;
        playerPrepared(m_playerJob.result());
    });
    const auto recheck = [this] { updateFrames(); };
    if (m_env.coverage)
        connect(m_env.coverage, &WindowCoverage::changed, this, recheck);
    if (m_env.activity) {
        connect(m_env.activity, &DisplayActivity::screensAsleepChanged, this, recheck);
        connect(m_env.activity, &DisplayActivity::sessionInactiveChanged, this, recheck);
    }
    if (m_env.reduceMotion)
        connect(m_env.reduceMotion, &ReduceMotion::reduceMotionChanged, this, [this] { rebuild(); });
    rebuild();
}

CustomWallpaperView::~CustomWallpaperView()
{
    m_pictureJob.disconnect();
    m_playerJob.disconnect();
    dropPlayerWork();
}

QString CustomWallpaperView::key() const
{
    return QStringLiteral("%1|%2|%3")
        .arg(m_wallpaper.id, isLive() ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(m_store.stillVersion(m_wallpaper.id));
}

bool CustomWallpaperView::isLive() const
{
    const bool reduced = m_env.reduceMotion && m_env.reduceMotion->reduceMotion();
    return m_animate && m_wallpaper.kind == CustomWallpaper::Kind::svg && !reduced;
}

bool CustomWallpaperView::isPlaying() const
{
    return m_frameTimer && m_frameTimer->isActive();
}

qint64 CustomWallpaperView::playerBytes() const
{
    return m_player ? m_player->cachedBytes() : 0;
}

QSize CustomWallpaperView::pixelSize() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void CustomWallpaperView::rebuild()
{
    ++m_generation;
    dropPlayerWork();
    m_shownKey = key();
    m_pacer.reset();
    m_lastWorkNs = 0;
    m_player.reset();
    m_frameTimer.reset();
    // A window is sized before it is shown: decoding for a size it is
    // about to leave would hold two pictures at once.
    if (!isVisible()) {
        m_builtSize = QSize();
        m_picture = QImage();
        return;
    }
    m_builtSize = pixelSize();
    // The still shows at once; a live SVG takes over once its player is ready.
    loadPicture();
    if (isLive())
        preparePlayer();
    if (m_wallpaper.kind == CustomWallpaper::Kind::svg && m_store.stillPath(m_wallpaper).isEmpty())
        m_store.ensureStill(m_wallpaper);
    update();
}

QImage CustomWallpaperView::loadCovering(const QString& path, const QSize& size, const HeifDecoder* heif)
{
    if (path.isEmpty() || size.isEmpty())
        return QImage();
    // The library's files are plain files; anything else under their
    // names (a pipe would hold the reader for good) is not read.
    QFile file;
    if (!RegularFile::open(file, path))
        return QImage();
    if (heif && HeifDecoder::looksLikeHeif(file.read(16))) {
        file.seek(0);
        return heif->decode(file.read(CustomWallpaperStore::kMaxBytes), size).convertToFormat(QImage::Format_RGB32);
    }
    file.seek(0);
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Never decoded above the screen: a 50-megapixel photo costs what the
    // screen does.
    if (full.isValid() && (full.width() > size.width() || full.height() > size.height()))
        reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatioByExpanding));
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

void CustomWallpaperView::loadPicture()
{
    const QString path = m_store.stillPath(m_wallpaper);
    if (path.isEmpty() || pixelSize().isEmpty()) {
        m_picture = QImage();
        return;
    }
    m_pictureJob.setProperty("generation", m_generation);
    m_pictureJob.setFuture(
        QtConcurrent::run(&m_pool, &CustomWallpaperView::loadCovering, path, pixelSize(), m_store.heif()));
}

void CustomWallpaperView::preparePlayer()
{
    if (pixelSize().isEmpty())
        return;
    const QString path = m_store.pathOf(m_wallpaper.fileName);
    const QSize size = pixelSize();
    // Marked before the drawing is read: should it bring the program down,
    // the next start shows it still.
    m_store.animationStarting(m_wallpaper.id);
    m_guarded = true;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stopPlayer = stop;
    m_playerJob.setProperty("generation", m_generation);
    m_playerJob.setFuture(QtConcurrent::run(&m_pool, [path, size, stop]() -> std::shared_ptr<SvgWallpaperPlayer> {
        const auto svg = RegularFile::read(path, CustomWallpaperStore::kMaxBytes);
        if (!svg)
            return nullptr;
        auto player = std::make_shared<SvgWallpaperPlayer>(*svg);
        // A drawing past the player's bounds comes back unprepared, to say so.
        if (player->limit() != SvgWallpaperPlayer::Limit::none)
            return player;
        if (!player->isValid())
            return nullptr;
        if (!player->prepare(size, stop.get()))
            return player->limit() != SvgWallpaperPlayer::Limit::none ? player : nullptr;
        return player;
    }));
}

void CustomWallpaperView::playerPrepared(std::shared_ptr<SvgWallpaperPlayer> player)
{
    m_stopPlayer.reset();
    if (player && player->limit() != SvgWallpaperPlayer::Limit::none) {
        // The still (shown already) stands for it.
        m_store.showingStill(m_wallpaper,
            player->limit() == SvgWallpaperPlayer::Limit::tooMuchMemory
                ? CustomWallpaperStore::StillReason::tooMuchMemory
                : CustomWallpaperStore::StillReason::tooManyMovingParts);
        player.reset();
    }
    // Nothing that moves (or nothing at all): it has been drawn, and no
    // frame will follow.
    if (!player || !player->isAnimated())
        settleGuard();
    m_player = std::move(player);
#ifdef __GLIBC__
    // Reading and preparing the drawing on a worker freed up to a few
    // hundred megabytes at once (its trees), which the allocator would
    // otherwise keep for good.
    malloc_trim(0);
#endif
    updateFrames();
    update();
    Q_EMIT playerReady();
}

void CustomWallpaperView::dropPlayerWork()
{
    if (m_stopPlayer)
        m_stopPlayer->store(true);
    m_stopPlayer.reset();
    settleGuard();
}

void CustomWallpaperView::settleGuard()
{
    if (!m_guarded)
        return;
    m_guarded = false;
    m_store.animationSettled(m_wallpaper.id);
}

bool CustomWallpaperView::isSeen() const
{
    if (!isVisible() || window()->isMinimized())
        return false;
    if (m_env.activity && (m_env.activity->screensAsleep() || m_env.activity->sessionInactive()))
        return false;
    const QScreen* on = screen();
    return !(on && m_env.coverage && m_env.coverage->isCovered(on->geometry()));
}

double CustomWallpaperView::now() const
{
    return m_env.clock ? double(m_env.clock->monotonicMs() - m_startMs) / 1000.0 : 0.0;
}

void CustomWallpaperView::updateFrames()
{
    const bool run = m_player && m_player->isAnimated() && isSeen() && m_env.scheduler;
    if (!run) {
        m_frameTimer.reset();
        m_lastWorkNs = 0;
        return;
    }
    if (m_frameTimer)
        return;
    if (m_env.clock && m_startMs == 0)
        m_startMs = m_env.clock->monotonicMs();
    m_frameTimer = m_env.scheduler->repeating(m_pacer.interval(), [this] { tick(); });
}

qint64 CustomWallpaperView::workNs() const
{
    if (m_env.workClockNs)
        return m_env.workClockNs();
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void CustomWallpaperView::tick()
{
    if (!m_player)
        return;
    // What the program spent since the last frame (drawing, the layers
    // above, sending the picture to the screen): frames that cost more than
    // a tenth of a core come at half the rate, as for the scenes.
    const qint64 work = workNs();
    if (m_lastWorkNs > 0 && m_pacer.record(double(work - m_lastWorkNs) / 1e6)) {
        m_lastWorkNs = 0;
        m_frameTimer.reset();
        updateFrames();
        return;
    }
    m_lastWorkNs = work;
    const double t = now();
    if (m_guarded && t * 1000 >= double(CustomWallpaperStore::kPlayedWellMs))
        settleGuard();
    const QRegion damage = m_player->damage(m_shownTime, t);
    if (damage.isEmpty())
        return;
    const double ratio = devicePixelRatioF();
    if (ratio == 1.0) {
        update(damage);
    } else {
        QRegion logical;
        for (const QRect& rect : damage)
            logical += QRectF(rect.topLeft() / ratio, rect.size() / ratio).toAlignedRect();
        update(logical);
    }
}

void CustomWallpaperView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_player && m_player->size() == pixelSize()) {
        m_shownTime = now();
        const double ratio = devicePixelRatioF();
        painter.scale(1 / ratio, 1 / ratio);
        QRegion device;
        for (const QRect& rect : event->region())
            device += QRectF(rect.topLeft() * ratio, rect.size() * ratio).toAlignedRect();
        m_player->paint(painter, m_shownTime, device);
        ++m_frames;
        return;
    }
    painter.fillRect(rect(), kBackground);
    if (m_picture.isNull())
        return;
    // Scaled to fill and cropped, centred.
    const QSizeF covered = QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    const QRectF target(
        (width() - covered.width()) / 2, (height() - covered.height()) / 2, covered.width(), covered.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
}

void CustomWallpaperView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // New pixels: decode and prepare again for them, once the window has
    // settled on its size (it is resized several times while it is made).
    m_resize->trigger();
}

void CustomWallpaperView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_builtSize != pixelSize())
        rebuild();
    updateFrames();
}

void CustomWallpaperView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateFrames();
}
