#pragma once

#include "Platform/DesktopWallpaperSetting.h"
#include "Platform/Screens.h"
#include "Shell/WallpaperFeedRecord.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class Clock;
class Scheduler;
class TimerHandle;

// Shows Kivo's desktop through the desktop's own wallpaper setting, where
// the desktop's program draws the icons over its wallpaper: each screen's
// desktop (the background as a still, the widget column) is drawn off
// screen into a picture, and the pictures are handed to the setting.
//
// A new picture goes out at the turn of a minute when what a screen shows
// differs from the last one handed over (the clock's minute, a new value,
// the scene's moment), and soon after the user changes what is shown; a
// picture that did not change is never handed over again. What the user had
// set is kept (in memory and in WallpaperFeedRecord, so a crash leaves it
// for the next start) and put back by stop(). When the user sets another
// wallpaper while Kivo feeds, that becomes the one put back.
class WallpaperFeed : public QObject
{
    Q_OBJECT
public:
    // Makes the off-screen view of one screen's desktop.
    using ViewFactory = std::function<QWidget*(const ScreenInfo& screen)>;

    WallpaperFeed(std::unique_ptr<DesktopWallpaperSetting> setting, Screens& screens, Clock& clock,
        Scheduler& scheduler, ViewFactory views, QString pictureFolder, WallpaperFeedRecord record,
        QObject* parent = nullptr);
    ~WallpaperFeed() override;

    DesktopWallpaperSetting& setting() const { return *m_setting; }
    const QString& pictureFolder() const { return m_folder; }

    // Reads (or takes from the record) the user's setting, then shows the
    // first picture.
    void start();
    // Puts the user's setting back and forgets the record; done(ok) runs
    // once that is over (at once when nothing was changed).
    void stop(std::function<void(bool ok)> done);
    // Something the user chose changed: a new picture shortly, whatever
    // the minute.
    void refreshSoon();
    // Draws and hands over now when a picture differs (normally on the
    // minute).
    void refresh();

    bool isRunning() const { return m_running; }
    // The picture the user's own setting shows ("transparent" shows it
    // under the widgets); empty when none is known.
    QString userPicture() const;
    // How many pictures went to the desktop so far.
    int picturesShown() const { return m_shownCount; }

    // Puts back a record a crash left for a setting this start does not
    // feed, and removes it. done(ok) runs when that is over.
    static void restoreLeftover(const WallpaperFeedRecord& record,
        std::function<std::unique_ptr<DesktopWallpaperSetting>(const QString& name)> makeSetting,
        std::function<void(bool ok)> done);

signals:
    // A set of pictures was handed over (ok) or refused (problem).
    void shown(bool ok, const QString& problem);
    // The user's setting could not be read, so nothing was changed.
    void unavailable(const QString& problem);

private:
    void takeOriginal(const QJsonObject& original);
    void rebuildViews();
    void scheduleMinute();
    // Draws every screen; one picture for a setting that takes one.
    QList<std::pair<DesktopWallpaperSetting::Picture, QImage>> draw();
    void handOver(QList<std::pair<DesktopWallpaperSetting::Picture, QImage>> pictures);

    std::unique_ptr<DesktopWallpaperSetting> m_setting;
    Screens& m_screens;
    Clock& m_clock;
    Scheduler& m_scheduler;
    ViewFactory m_makeView;
    QString m_folder;
    WallpaperFeedRecord m_record;

    bool m_running = false;
    bool m_stopping = false;
    bool m_busy = false; // a hand-over is under way
    bool m_again = false; // another refresh was asked for meanwhile
    QJsonObject m_original;
    QHash<QString, QPointer<QWidget>> m_views; // by screen id
    QHash<QString, QImage> m_lastShown; // by picture name
    int m_generation = 0;
    int m_shownCount = 0;
    std::unique_ptr<TimerHandle> m_minute;
    std::unique_ptr<TimerHandle> m_soon;
    // The pictures being saved on the pool.
    QFuture<bool> m_saving;
};
