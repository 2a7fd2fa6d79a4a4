#include "Shell/WallpaperFeed.h"

#include "Core/BackgroundJobs.h"
#include "Core/Log.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"

#include <QDir>
#include <QFutureWatcher>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent>

namespace {

// A changed choice shows this soon, so a burst of changes (a slider
// dragged, a scene picked after another) gives one picture.
constexpr std::chrono::milliseconds kSoon(1500);
// Past the turn of the minute, so the clock's new minute is in the picture,
// and past the second or so the clock's changed digits take to roll into
// place: a picture taken during the roll keeps both minutes half-drawn for
// a whole minute.
constexpr qint64 kPastTheMinuteMs = 3000;

QString fileStem(const QString& name)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    QString stem = name;
    stem.replace(unsafe, QStringLiteral("_"));
    return stem.isEmpty() ? QStringLiteral("screen") : stem;
}

QImage drawView(QWidget* view, const QSize& size, double dpr)
{
    if (view->size() != size)
        view->resize(size);
    QImage image((QSizeF(size) * dpr).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::black);
    view->render(&image);
    return image;
}

} // namespace

WallpaperFeed::WallpaperFeed(std::unique_ptr<DesktopWallpaperSetting> setting, Screens& screens, Clock& clock,
    Scheduler& scheduler, ViewFactory views, QString pictureFolder, WallpaperFeedRecord record, QObject* parent)
    : QObject(parent)
    , m_setting(std::move(setting))
    , m_screens(screens)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_makeView(std::move(views))
    , m_folder(std::move(pictureFolder))
    , m_record(std::move(record))
{
    connect(&m_screens, &Screens::screensChanged, this, [this] {
        if (!m_running || m_stopping)
            return;
        rebuildViews();
        refreshSoon();
    });
}

WallpaperFeed::~WallpaperFeed()
{
    // The pictures under way are a fraction of a second from done; none
    // is left writing into a folder whose owner is gone.
    m_saving.waitForFinished();
    for (const QPointer<QWidget>& view : std::as_const(m_views))
        delete view.data();
}

void WallpaperFeed::start()
{
    if (m_running)
        return;
    m_running = true;
    // A record of this setting is the user's own, left by a run that ended
    // without putting it back: what the setting holds now is ours.
    if (const auto entry = m_record.load(); entry && entry->setting == m_setting->name()) {
        takeOriginal(entry->original);
        return;
    }
    QPointer<WallpaperFeed> self(this);
    m_setting->read([self](const QJsonObject& current) {
        if (!self || !self->m_running || self->m_stopping)
            return;
        if (current.isEmpty()) {
            self->m_running = false;
            emit self->unavailable(QStringLiteral("the desktop's wallpaper setting (%1) could not be read, so Kivo "
                                                  "leaves it as it is")
                                       .arg(self->m_setting->name()));
            return;
        }
        if (!self->m_record.save({self->m_setting->name(), current}))
            qCWarning(lcApp).noquote() << "could not keep the desktop's wallpaper setting in" << self->m_record.path()
                                       << "- after a crash it could not be put back";
        self->takeOriginal(current);
    });
}

void WallpaperFeed::takeOriginal(const QJsonObject& original)
{
    m_original = original;
    rebuildViews();
    refreshSoon();
    scheduleMinute();
}

QString WallpaperFeed::userPicture() const
{
    return m_original.isEmpty() ? QString() : m_setting->picturePath(m_original);
}

void WallpaperFeed::rebuildViews()
{
    QHash<QString, QPointer<QWidget>> kept;
    for (const ScreenInfo& screen : m_screens.screens()) {
        QPointer<QWidget> view = m_views.take(screen.id);
        if (!view) {
            view = m_makeView(screen);
            if (!view)
                continue;
            // Drawn only into pictures: it counts as shown (its animations
            // and layouts run as on screen) but never reaches the screen.
            view->setAttribute(Qt::WA_DontShowOnScreen);
            view->resize(screen.geometry.size());
            view->show();
        }
        kept.insert(screen.id, view);
    }
    for (const QPointer<QWidget>& gone : std::as_const(m_views))
        delete gone.data();
    m_views = kept;
    m_lastShown.clear();
}

void WallpaperFeed::scheduleMinute()
{
    const qint64 msOfMinute = m_clock.now().time().msecsSinceStartOfDay() % 60000;
    const qint64 delay = 60000 - msOfMinute + kPastTheMinuteMs;
    m_minute = m_scheduler.singleShot(std::chrono::milliseconds(delay), [this] {
        refresh();
        scheduleMinute();
    });
}

void WallpaperFeed::refreshSoon()
{
    if (!m_running || m_stopping || m_original.isEmpty())
        return;
    m_soon = m_scheduler.singleShot(kSoon, [this] { refresh(); });
}

QList<std::pair<DesktopWallpaperSetting::Picture, QImage>> WallpaperFeed::draw()
{
    QList<std::pair<DesktopWallpaperSetting::Picture, QImage>> pictures;
    const QList<ScreenInfo> screens = m_screens.screens();
    QRect whole;
    for (const ScreenInfo& screen : screens) {
        QWidget* view = m_views.value(screen.id);
        if (!view)
            continue;
        const double dpr = screen.screen ? screen.screen->devicePixelRatio() : 1.0;
        pictures.append({{screen.name, screen.geometry, QString()}, drawView(view, screen.geometry.size(), dpr)});
        whole |= screen.geometry;
    }
    if (!m_setting->takesOnePicture() || pictures.size() <= 1)
        return pictures;
    // One picture over the whole desktop, each screen's part where it lies.
    QImage joined(whole.size(), QImage::Format_RGB32);
    joined.fill(Qt::black);
    {
        QPainter painter(&joined);
        for (const auto& [picture, image] : std::as_const(pictures))
            painter.drawImage(QRect(picture.geometry.topLeft() - whole.topLeft(), picture.geometry.size()), image);
    }
    return {{{QStringLiteral("desktop"), whole, QString()}, joined}};
}

void WallpaperFeed::refresh()
{
    if (!m_running || m_stopping || m_original.isEmpty())
        return;
    if (m_busy) {
        m_again = true;
        return;
    }
    m_busy = true;
    QPointer<WallpaperFeed> self(this);
    // A wallpaper the user set meanwhile is theirs to get back at the end.
    m_setting->read([self](const QJsonObject& current) {
        if (!self)
            return;
        if (self->m_stopping) {
            self->handOverEnded();
            return;
        }
        if (!current.isEmpty() && current != self->m_original && !self->m_setting->names(current, self->m_folder)) {
            qCInfo(lcApp) << "the desktop's wallpaper was changed outside Kivo; that one is put back at quit";
            self->m_original = current;
            self->m_record.save({self->m_setting->name(), current});
        }
        auto pictures = self->draw();
        bool changed = false;
        for (const auto& [picture, image] : std::as_const(pictures)) {
            if (self->m_lastShown.value(picture.screenName) != image)
                changed = true;
        }
        if (!changed || pictures.isEmpty()) {
            self->handOverEnded();
            return;
        }
        self->handOver(std::move(pictures));
    });
}

void WallpaperFeed::handOver(QList<std::pair<DesktopWallpaperSetting::Picture, QImage>> pictures)
{
    // A new file name for each picture: a setting that is given the name it
    // already holds sees no change and would keep the old picture.
    ++m_generation;
    for (auto& [picture, image] : pictures) {
        picture.path = QDir(m_folder).filePath(
            QStringLiteral("%1-%2.png").arg(fileStem(picture.screenName)).arg(m_generation % 2));
    }
    const QString folder = m_folder;
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, pictures] {
        watcher->deleteLater();
        if (m_stopping) {
            handOverEnded();
            return;
        }
        if (!watcher->result()) {
            handOverEnded();
            emit shown(false, QStringLiteral("the pictures could not be saved in %1").arg(m_folder));
            return;
        }
        QList<DesktopWallpaperSetting::Picture> handed;
        for (const auto& [picture, image] : pictures)
            handed << picture;
        QPointer<WallpaperFeed> self(this);
        m_setting->show(handed, [self, pictures](bool ok, const QString& problem) {
            if (!self)
                return;
            if (ok) {
                for (const auto& [picture, image] : pictures)
                    self->m_lastShown.insert(picture.screenName, image);
                ++self->m_shownCount;
            }
            self->handOverEnded();
            if (self->m_stopping)
                return;
            emit self->shown(ok, problem);
            if (std::exchange(self->m_again, false))
                self->refresh();
        });
    });
    // Encoding a screen's picture takes a good part of a second: never on
    // the main thread.
    m_saving = QtConcurrent::run(&BackgroundJobs::pool(), [folder, pictures] {
        if (!QDir().mkpath(folder))
            return false;
        for (const auto& [picture, image] : pictures) {
            if (!image.save(picture.path, "PNG", 9))
                return false;
        }
        return true;
    });
    watcher->setFuture(m_saving);
}

void WallpaperFeed::stop(std::function<void(bool ok)> done)
{
    m_stopping = true;
    m_minute.reset();
    m_soon.reset();
    m_stopDone = std::move(done);
    // A hand-over under way ends first: its tools would otherwise write our
    // picture over the user's one just put back.
    if (!m_busy)
        putBack();
}

void WallpaperFeed::handOverEnded()
{
    m_busy = false;
    if (m_stopping && m_stopDone)
        putBack();
}

void WallpaperFeed::putBack()
{
    std::function<void(bool)> done = std::exchange(m_stopDone, nullptr);
    if (!done)
        return;
    if (!m_running || m_original.isEmpty()) {
        m_running = false;
        QTimer::singleShot(0, this, [done = std::move(done)] { done(true); });
        return;
    }
    QPointer<WallpaperFeed> self(this);
    const WallpaperFeedRecord record = m_record;
    const QString folder = m_folder;
    m_setting->restore(m_original, [self, record, folder, done = std::move(done)](bool ok, const QString& problem) {
        if (ok) {
            record.remove();
            // The desktop no longer names them.
            for (const QString& name :
                QDir(folder).entryList({QStringLiteral("*-0.png"), QStringLiteral("*-1.png")}, QDir::Files))
                QDir(folder).remove(name);
        } else {
            qCWarning(lcApp).noquote() << "could not put the desktop's own wallpaper back:" << problem
                                       << "- Kivo tries again at its next start";
        }
        if (self)
            self->m_running = false;
        done(ok);
    });
}

void WallpaperFeed::restoreLeftover(const WallpaperFeedRecord& record,
    std::function<std::unique_ptr<DesktopWallpaperSetting>(const QString& name)> makeSetting,
    std::function<void(bool ok)> done)
{
    const auto entry = record.load();
    std::shared_ptr<DesktopWallpaperSetting> setting = entry ? makeSetting(entry->setting) : nullptr;
    if (!entry || !setting) {
        QTimer::singleShot(0, [done = std::move(done), found = entry.has_value()] { done(!found); });
        return;
    }
    setting->restore(entry->original, [setting, record, done = std::move(done)](bool ok, const QString& problem) {
        if (ok)
            record.remove();
        else
            qCWarning(lcApp).noquote() << "could not put the desktop's own wallpaper back:" << problem;
        done(ok);
    });
}
