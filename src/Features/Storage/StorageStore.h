#pragma once

#include "Features/Storage/StorageVolume.h"

#include <QList>
#include <QObject>
#include <memory>
#include <optional>

class Clock;
class Defaults;
class MountWatcher;
class Scheduler;
class TimerHandle;
class Volumes;
struct VolumeReading;
class WakeNotifier;

// The mounted volumes for the storage widget: the startup volume, the other
// volumes worth listing, and the startup volume's free space yesterday. It
// keeps a seven-day history of that free space in the user defaults, posts a
// low-space toast at most once a day, and ejects volumes on request.
//
// Readings run on the thread pool and are applied on the main thread in the
// order they were asked for: a reading that finishes after a newer one has
// been applied is dropped.
class StorageStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(std::optional<StorageVolume> startup READ startup NOTIFY startupChanged)
    Q_PROPERTY(QList<StorageVolume> others READ others NOTIFY othersChanged)
    Q_PROPERTY(std::optional<qint64> freeYesterday READ freeYesterday NOTIFY freeYesterdayChanged)
public:
    using Volume = StorageVolume;

    static inline const QString historyKey = QStringLiteral("zelt.storage.dailyFree");
    static inline const QString alertKey = QStringLiteral("zelt.storage.lowAlertDay");
    // The root volume's display name.
    static inline const QString rootName = QStringLiteral("Computer");

    // mounts and wake may be null (no early refreshes then).
    StorageStore(Volumes& volumes, MountWatcher* mounts, WakeNotifier* wake, Defaults& defaults, Clock& clock,
        Scheduler& scheduler, QObject* parent = nullptr);
    ~StorageStore() override;

    const std::optional<Volume>& startup() const { return m_startup; }
    const QList<Volume>& others() const { return m_others; }
    const std::optional<qint64>& freeYesterday() const { return m_freeYesterday; }

    // Once: a reading now, then every 120 s and 1 s after every mount change or wake.
    void start();
    // Returns at once; the reading is applied later on the main thread.
    void refresh();
    // Unmounts and ejects in the background; a failure becomes a toast.
    void eject(const Volume& volume);
    // Opens a disk usage tool (or the file manager at the root folder).
    static void openStorageSettings();

    // The volumes of a reading, in reading order.
    static QList<Volume> volumesFrom(const std::vector<VolumeReading>& readings);
    // How the byte counts of the storage texts read: MB and GB below 1 TB, TB from there.
    static QString byteText(qint64 bytes);

    // The steps of a reading, for tests.
    void apply(const QList<Volume>& volumes);
    void recordDaily(qint64 freeBytes);
    void checkLow(const Volume& startup);

Q_SIGNALS:
    void startupChanged();
    void othersChanged();
    void freeYesterdayChanged();

private:
    void refreshSoon();

    Volumes& m_volumes;
    MountWatcher* m_mounts;
    WakeNotifier* m_wake;
    Defaults& m_defaults;
    Clock& m_clock;
    Scheduler& m_scheduler;
    std::optional<Volume> m_startup;
    QList<Volume> m_others;
    std::optional<qint64> m_freeYesterday;
    std::unique_ptr<TimerHandle> m_timer;
    std::unique_ptr<TimerHandle> m_soon;
    bool m_started = false;
    quint64 m_requested = 0;
    quint64 m_applied = 0;
};
