#pragma once

#include "Features/Media/ClipItem.h"
#include "Features/Media/ClipboardOffer.h"
#include "State/Setting.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QThreadPool>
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
// Files are read and written on one thread of the store's own, in order;
// the list is saved 1 s after the last change.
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

    // Runs until the file thread has done everything queued so far, then
    // delivers what it handed back (tests, and quitting).
    void waitForFiles();

Q_SIGNALS:
    void itemsChanged();
    void justCopiedChanged();

private:
    void onClipboardChanged();
    ClipItem newItem() const;
    static ClipItem entryOf(ClipItem item, const ClipboardOffer::Content& content);
    void capture(const QMimeData& data);
    // Decides and fetches another program's copy on the file thread.
    void fetchFromOwner();
    // Records a picture entry and has its bytes written on the file thread;
    // the entry goes again when they cannot be.
    void captureImage(const ClipItem& item, const QByteArray& bytes);
    // Puts the entry on top, or below what was put there after copiedAt.
    void insert(ClipItem item, std::optional<quint64> copiedAt = std::nullopt);
    static bool same(const ClipItem& a, const ClipItem& b);
    void trim();
    void scheduleSave();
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
    std::unique_ptr<TimerHandle> m_copiedTimer;
    QHash<QString, QImage> m_thumbnails;
    QSet<QString> m_thumbnailsLoading;
    QThreadPool m_files;
    // Bumped by clear(), so an answer from before it is dropped.
    quint64 m_generation = 0;
    // Counts copies and rows put on top, and when each entry went there.
    quint64 m_placements = 0;
    QHash<QUuid, quint64> m_placedAt;
};
