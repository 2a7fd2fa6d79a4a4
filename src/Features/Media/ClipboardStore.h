#pragma once

#include "Core/SerialWorker.h"
#include "Features/Media/ClipItem.h"
#include "Features/Media/ClipboardOffer.h"
#include "State/Setting.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ClipboardReader;
class Clock;
class Defaults;
class PreferencesStore;
class QClipboard;
class QMimeData;
class Scheduler;
class TimerHandle;

// The clipboard history: what the user copies (text, images, files), newest
// first, up to the chosen number of entries, kept in the data folder.
//
// It listens to the clipboard only while the history is on and its widget is
// placed. A copy that a password manager marks as secret is never recorded.
// Another program's copies are fetched on a thread of their own, one at a
// time: changes that come while one is fetched make one more fetch, of the
// newest copy, however many there were. Files are read and written on a
// second thread, in order, so a save never waits behind a fetch; the list
// is saved 1 s after the last change, or 5 s after the first one while the
// changes go on.
//
// What cannot be written (a full disk, a read-only file) stays in memory
// and is written again every 30 s until it goes through; the user is told
// once, and the options panel says so while it lasts.
//
// Main thread only.
class ClipboardStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxTextLength = ClipboardOffer::maxTextLength;
    static constexpr qint64 maxImageBytes = 12 * 1024 * 1024;
    static constexpr int defaultLimit = 25;
    // On unless it holds false.
    static inline const Setting<bool> enabledRow {QStringLiteral("zelt.clipboard.enabled"), true};
    // Below 1 counts as the default; more than 10000 as 10000.
    static inline const Setting<qint64> limitRow {QStringLiteral("zelt.clipboard.limit"), defaultLimit};

    // With an available reader, what another program copies is asked for
    // and fetched on the file thread; otherwise, and for what this program
    // copies, through the clipboard on the main thread.
    ClipboardStore(QClipboard& clipboard, Defaults& defaults, const PreferencesStore& prefs, Clock& clock,
        Scheduler& scheduler, const QString& folder, std::function<void()> refreshLayout,
        const ClipboardReader* reader = nullptr, QObject* parent = nullptr);
    ~ClipboardStore() override;

    // Loads the history and starts listening; only the first call counts.
    void start();
    // Quitting: listens no more, drops the fetches that have not started and
    // writes what is shown, waiting a moment for the disk but never for the
    // program that holds the clipboard.
    void stop();

    bool isEnabled() const;
    void setEnabled(bool enabled);
    int limit() const;
    void setLimit(int limit);

    const QList<ClipItem>& items() const { return m_items; }
    std::optional<QUuid> justCopied() const { return m_justCopied; }
    bool isWatching() const { return m_watching; }
    QString folder() const { return m_folder; }

    // Puts an entry back on the clipboard and moves it to the top. An image
    // whose file cannot be read leaves the clipboard as it was.
    void copy(const ClipItem& item);
    void remove(const ClipItem& item);
    // Forgets everything and deletes the history folder.
    void clear();
    // A picture of at most 96 pixels for an image entry; none until it has
    // been read (the store announces it with itemsChanged()).
    QImage thumbnail(const ClipItem& item);

    // Listens exactly while the history is on and the widget is placed.
    void updateWatching();

    // Why the history is not on disk as shown (the system's words), while
    // that lasts.
    std::optional<QString> saveProblem() const { return m_saveProblem; }

    // Runs until both threads have done everything queued so far, and
    // delivers what they handed back (tests).
    void waitForFiles();

    static constexpr auto kRetryDelay = std::chrono::seconds(30);
    // Pictures kept in memory while the disk refuses them; past this the
    // oldest of them go.
    static constexpr qint64 maxUnwrittenBytes = 64 * 1024 * 1024;

Q_SIGNALS:
    void itemsChanged();
    void justCopiedChanged();
    void saveProblemChanged();

private:
    void onClipboardChanged();
    ClipItem newItem() const;
    static ClipItem entryOf(ClipItem item, const ClipboardOffer::Content& content);
    void capture(const QMimeData& data);
    // Decides and fetches another program's copy on the fetching thread, or
    // marks that one more fetch follows the one under way.
    void fetchFromOwner();
    void fetched(const ClipItem& entry, const QByteArray& image);
    // Records a picture entry, its bytes kept until they are on disk.
    void captureImage(const ClipItem& item, const QByteArray& bytes, std::optional<quint64> copiedAt = std::nullopt);
    void writeImage(const QString& name);
    // Puts the entry on top, or below what was put there after copiedAt.
    void insert(ClipItem item, std::optional<quint64> copiedAt = std::nullopt);
    static bool same(const ClipItem& a, const ClipItem& b);
    void trim();
    // Lets go of the oldest unwritten pictures past maxUnwrittenBytes.
    void boundUnwritten();
    void scheduleSave();
    // Writes the list as it is now (after the write under way, if any).
    void saveNow();
    void saved(const std::optional<QString>& problem);
    void reportUnsaved(const QString& problem);
    // Writes again what the disk refused.
    void retryUnsaved();
    void deleteImage(const QString& name);
    void moveToTop(const QUuid& id);
    void markCopied(const QUuid& id);
    void inFiles(std::function<void()> job);

    QClipboard& m_clipboard;
    Defaults& m_defaults;
    const PreferencesStore& m_prefs;
    Clock& m_clock;
    Scheduler& m_scheduler;
    QString m_folder;
    std::function<void()> m_refreshLayout;
    const ClipboardReader* m_reader;

    QList<ClipItem> m_items;
    std::optional<QUuid> m_justCopied;
    bool m_started = false;
    bool m_watching = false;
    // Set while the store itself writes the clipboard (the platform reports
    // the change during the write).
    bool m_writing = false;
    std::unique_ptr<TimerHandle> m_saveTimer;
    // The first change not written yet.
    QDateTime m_unsavedSince;
    std::unique_ptr<TimerHandle> m_copiedTimer;
    std::unique_ptr<TimerHandle> m_retryTimer;
    QHash<QString, QImage> m_thumbnails;
    QSet<QString> m_thumbnailsLoading;
    // Bumped by clear(), so an answer from before it is dropped.
    quint64 m_generation = 0;
    // Counts copies and rows put on top, and when each entry went there.
    quint64 m_placements = 0;
    QHash<QUuid, quint64> m_placedAt;
    // A fetch is under way; another change came meanwhile.
    bool m_fetching = false;
    bool m_fetchAgain = false;
    // A write of the list is queued; the list changed since it was taken.
    bool m_saving = false;
    bool m_saveAgain = false;
    // Pictures not on disk yet, by file name, and those being written.
    QHash<QString, QByteArray> m_unwritten;
    QSet<QString> m_imageWrites;
    std::optional<QString> m_saveProblem;
    // Last, so they go first: no result arrives once the rest is gone.
    SerialWorker m_fetches;
    SerialWorker m_files;
};
