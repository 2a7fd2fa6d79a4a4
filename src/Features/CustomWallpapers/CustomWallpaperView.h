#pragma once

#include "Features/CustomWallpapers/CustomWallpaper.h"
#include "Wallpapers/Engine/FramePacer.h"
#include "Wallpapers/Engine/LiveWallpaperView.h"

#include <QFutureWatcher>
#include <QImage>
#include <QWidget>
#include <atomic>
#include <memory>

class Coalescer;
class HeifDecoder;
class CustomWallpaperStore;
class QThreadPool;
class SvgWallpaperPlayer;
class TimerHandle;

// Shows one imported wallpaper filling the view: an image or an SVG's still
// picture scaled to fill and cropped, or, for an SVG with `animate` on, the
// SVG's own animations. Pictures are decoded off the main thread and never
// larger than the view's pixels; until one is ready (or while an SVG has no
// still yet) the view shows its dark background, and it asks the store for
// a missing still. The view is rebuilt when its key (the wallpaper, whether
// it plays, and that wallpaper's still version) changes.
//
// While playing, frames come at 30 per second (15 while they are costly, as
// for the scenes) and repaint only what moved;
// none while the view is hidden or covered, the screens sleep, the session
// is away, or the desktop asks for reduced motion (then the still shows).
// Clicks pass through.
class CustomWallpaperView : public QWidget
{
    Q_OBJECT
public:
    static inline const QColor kBackground = QColor::fromRgbF(0.02f, 0.02f, 0.05f);

    CustomWallpaperView(CustomWallpaperStore& store, const CustomWallpaper& wallpaper, bool animate,
        LiveWallpaperView::Environment environment, QThreadPool& pool, QWidget* parent = nullptr);
    ~CustomWallpaperView() override;

    const CustomWallpaper& wallpaper() const { return m_wallpaper; }
    bool animate() const { return m_animate; }
    // "<id>|<live>|<version>" of what is shown now.
    QString shownKey() const { return m_shownKey; }
    QString key() const;
    bool isLive() const;
    bool isPlaying() const;
    std::chrono::milliseconds frameInterval() const { return m_pacer.interval(); }
    bool hasPicture() const { return !m_picture.isNull(); }
    int framesPainted() const { return m_frames; }
    // The player's picture cache once ready (the benchmark's memory figure).
    qint64 playerBytes() const;

    // Decodes an image file scaled to cover at most size (any thread); HEIF
    // files through heif when given.
    static QImage loadCovering(const QString& path, const QSize& size, const HeifDecoder* heif = nullptr);

Q_SIGNALS:
    void pictureReady();
    void playerReady();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void loadPicture();
    void preparePlayer();
    void playerPrepared(std::shared_ptr<SvgWallpaperPlayer> player);
    // Stops a preparation under way and settles the store's mark.
    void dropPlayerWork();
    void settleGuard();
    void updateFrames();
    bool isSeen() const;
    void tick();
    double now() const;
    qint64 workNs() const;
    QSize pixelSize() const;

    CustomWallpaperStore& m_store;
    CustomWallpaper m_wallpaper;
    bool m_animate;
    LiveWallpaperView::Environment m_env;
    QThreadPool& m_pool;
    QString m_shownKey;
    QSize m_builtSize;
    Coalescer* m_resize;

    QImage m_picture;
    QFutureWatcher<QImage> m_pictureJob;
    std::shared_ptr<SvgWallpaperPlayer> m_player;
    QFutureWatcher<std::shared_ptr<SvgWallpaperPlayer>> m_playerJob;
    // Turned on when the preparation under way is no longer wanted.
    std::shared_ptr<std::atomic<bool>> m_stopPlayer;
    // Whether this view holds a mark in the store's animation guard.
    bool m_guarded = false;
    int m_generation = 0;
    std::unique_ptr<TimerHandle> m_frameTimer;
    qint64 m_startMs = 0;
    double m_shownTime = 0;
    int m_frames = 0;
    FramePacer m_pacer;
    qint64 m_lastWorkNs = 0;
};
