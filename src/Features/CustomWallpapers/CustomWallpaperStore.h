#pragma once

#include "Features/CustomWallpapers/CustomWallpaper.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class AnimationGuard;
class Analytics;
class Clock;
class HeifDecoder;
class PreferencesStore;
class Scheduler;
class StillRenderer;
class TimerHandle;

// The library of the user's own wallpapers: validates and imports files into
// the wallpaper folder, keeps the list in "library.json", writes the page of
// every SVG, has a still picture made of every SVG, and says which wallpaper
// is active.
//
// The folder is the user's, and "library.json" may have been edited or
// damaged: each record is decoded on its own (a bad one is dropped, the rest
// kept), every write replaces its file atomically, and no id or file name
// read from it reaches the file system unless it has the library's own form.
// Stills are made one at a time; a still that fails is tried again after a
// growing pause, a few times at most.
//
// Main thread only; the stills render on the pool the renderer is given.
class CustomWallpaperStore : public QObject
{
    Q_OBJECT
public:
    // tooLargeToShow: a picture with more pixels than can be decoded, or a
    // drawing of more elements than can be shown;
    // unreadable: a file of a known kind that cannot be read to the end
    // (damaged, cut short, an SVG that is not well-formed).
    enum class ImportError { tooBig, notSVG, notImage, copyFailed, tooLargeToShow, unreadable };
    static QString describe(ImportError error);

    struct ImportResult {
        std::optional<CustomWallpaper> wallpaper;
        std::optional<ImportError> error;
        // False when the library could not be written: the wallpaper is
        // kept in memory and written once the disk allows (saveProblem()).
        bool saved = true;
    };

    // Makes the still of one SVG wallpaper; calls done(ok) on the main thread.
    using StillRendererFactory = std::function<std::unique_ptr<StillRenderer>(
        const QString& svgPath, const QString& outputPath, std::function<void(bool ok)> done)>;

    struct Services {
        PreferencesStore& prefs;
        Analytics& analytics;
        Clock& clock;
        Scheduler& scheduler;
        StillRendererFactory stills;
        // HEIC photos; none refuses them like any file that is no picture.
        const HeifDecoder* heif = nullptr;
    };

    // The largest file import takes.
    static constexpr qint64 kMaxBytes = 14'999'999;
    // A library that could not be written is tried again this often.
    static constexpr qint64 kSaveRetryMs = 30'000;
    // Failed stills are tried again this many times, the first after
    // kRetryDelayMs, each pause twice the one before.
    static constexpr int kMaxStillAttempts = 4;
    static constexpr qint64 kRetryDelayMs = 30'000;

    CustomWallpaperStore(const QString& folder, Services services, QObject* parent = nullptr);
    ~CustomWallpaperStore() override;

    const QList<CustomWallpaper>& wallpapers() const { return m_wallpapers; }
    QString folder() const { return m_folder; }
    QString libraryPath() const;
    QString pathOf(const QString& fileName) const;
    const HeifDecoder* heif() const { return m_services.heif; }
    // Raised each time a still render ends, whatever its outcome.
    int stillsVersion() const { return m_stillsVersion; }
    // Raised for one wallpaper when a new still of it was written, so only
    // the views of that wallpaper rebuild.
    int stillVersion(const QString& id) const { return m_stillVersions.value(id); }
    // The name filters of the file picker, in the order SVG, PNG, JPEG,
    // HEIC, then any other image the program can read.
    static QStringList acceptedPatterns();

    ImportResult importFile(const QString& sourcePath);
    void remove(const CustomWallpaper& wallpaper);
    void setAnimated(const CustomWallpaper& wallpaper, bool animated);
    std::optional<CustomWallpaper> active(const PreferencesStore& prefs) const;

    // What to tell the user while the library's last change is not on the
    // disk; empty once it is.
    QString saveProblem() const;

    // Queues a still for an SVG that has none, unless one is queued or being
    // made, or the last attempt failed and its pause has not run out.
    void ensureStill(const CustomWallpaper& wallpaper);
    // ensureStill for the whole library (once the program has started).
    void ensureStills();
    // The file to show as the wallpaper's still picture: the image itself,
    // or the SVG's still; empty when there is none yet.
    QString stillPath(const CustomWallpaper& wallpaper) const;
    bool isRenderingStill(const QString& id) const { return m_stillJobId == id; }
    int queuedStills() const { return int(m_stillQueue.size()); }

    // The page an SVG is shown through: the file scaled to cover the window
    // on a near-black background.
    static QByteArray pageFor(const CustomWallpaper& wallpaper);

    // Playing a drawing. Each view marks a wallpaper before it reads the
    // drawing to play it, and settles the mark once it has played
    // kPlayedWellMs, was not played after all, or goes away. A wallpaper
    // still marked at the next start brought the program down: its
    // animation is turned off, and start() says so.
    static constexpr qint64 kPlayedWellMs = 30'000;
    void animationStarting(const QString& id);
    void animationSettled(const QString& id);
    // Why a wallpaper that should play shows its still picture instead.
    enum class StillReason { stoppedKivo, tooManyMovingParts, tooMuchMemory };
    // Says it once per wallpaper and reason in a run (every screen's view
    // finds the same).
    void showingStill(const CustomWallpaper& wallpaper, StillReason reason);
    // Wallpapers whose animation was turned off because of the last run.
    const QStringList& stoppedAnimations() const { return m_stoppedAnimations; }

    // Once the program runs: what the last run left to say. At quit: what
    // must not be lost.
    void start();
    void stop();

Q_SIGNALS:
    void wallpapersChanged();
    void saveProblemChanged();
    void stillsVersionChanged();
    void stillReady(const QString& id);

private:
    // False when the file could not be read (it is left as it is).
    bool load();
    // Writes the library; on failure keeps trying every kSaveRetryMs.
    bool save();
    void forgetMissingChoice();
    void writePage(const CustomWallpaper& wallpaper);
    void startNextStill();
    void stillEnded(const QString& id, bool ok);
    const CustomWallpaper* find(const QString& id) const;
    void removeFile(const QString& fileName) const;

    QString m_folder;
    Services m_services;
    std::unique_ptr<AnimationGuard> m_guard;
    QStringList m_stoppedAnimations;
    bool m_unsaved = false;
    // Imported since the library was last written: their files would be
    // left over should the program quit before it is.
    QStringList m_unstored;
    std::unique_ptr<TimerHandle> m_saveRetry;
    QSet<QString> m_stillNotices;
    QList<CustomWallpaper> m_wallpapers;
    int m_stillsVersion = 0;
    QHash<QString, int> m_stillVersions;

    QStringList m_stillQueue;
    QString m_stillJobId;
    std::unique_ptr<StillRenderer> m_stillJob;
    struct Retry {
        int failures = 0;
        bool waiting = false;
        std::unique_ptr<TimerHandle> timer;
    };
    QHash<QString, std::shared_ptr<Retry>> m_retries;
};
