/*
 * Reads the mounted volumes on a pool thread, turns the raw readings into display values and
 * publishes what changed. The timer, mount events and wakes all lead to refresh(); volumesFrom()
 * filters the result, then apply() picks the startup volume, sorts the rest and emits the change
 * signals. When there is a startup volume, its free space goes into the daily history and is
 * checked against the low-space limits.
 */
#include "Features/Storage/StorageStore.h"

#include "Core/BackgroundJobs.h"
#include "Platform/Clock.h"
#include "Platform/MountWatcher.h"
#include "Platform/Scheduler.h"
#include "Platform/Volumes.h"
#include "Platform/WakeNotifier.h"
#include "State/NotchToast.h"
#include "State/Setting.h"
#include "Ui/Framing/ByteCountFormatter.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>
#include <algorithm>

namespace {

// Either limit alone makes the volume low: less than 15 GB free, or less than a tenth of its size.
constexpr qint64 lowFreeBytes = 15'000'000'000;
constexpr double lowFreeShare = 0.1;
constexpr qint64 listedSizeBytes = 2'000'000'000;
constexpr int historyDays = 7;

// The startup volume's free bytes by local day ("yyyy-MM-dd"), and the day
// the last low-space toast was posted.
const Setting<QJsonObject> storageHistoryRow {StorageStore::historyKey, {}};
const Setting<QString> storageAlertRow {StorageStore::alertKey, {}};

// Local time makes the day turn at the user's midnight. Year-first keys with fixed digits sort as
// text in date order, which the trimming in recordDaily() counts on.
QString dayKey(const QDateTime& at)
{
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

StorageStore::StorageStore(Volumes& volumes, MountWatcher* mounts, WakeNotifier* wake, Defaults& defaults, Clock& clock,
    Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_volumes(volumes)
    , m_mounts(mounts)
    , m_wake(wake)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_scheduler(scheduler)
{
}

StorageStore::~StorageStore() = default;

void StorageStore::start()
{
    // A second run would connect the signals again and replace the running timer.
    if (m_started)
        return;
    m_started = true;
    refresh();
    m_timer = m_scheduler.repeating(std::chrono::seconds(120), [this] { refresh(); });
    if (m_mounts)
        connect(m_mounts, &MountWatcher::mountsChanged, this, &StorageStore::refreshSoon);
    if (m_wake)
        connect(m_wake, &WakeNotifier::didWake, this, &StorageStore::refreshSoon);
}

void StorageStore::refreshSoon()
{
    // A burst of mount events brings one reading, a second after the first
    // event; it sees every change made until it runs.
    if (m_soon && m_soon->isActive())
        return;
    m_soon = m_scheduler.singleShot(std::chrono::seconds(1), [this] { refresh(); });
}

void StorageStore::refresh()
{
    // The first request is number 1 while m_applied starts at 0, so its result passes the check
    // below. If the results of requests 2 and 3 arrive as 3, 2, then 3 is applied and 2 is
    // dropped, since 2 <= 3.
    const quint64 generation = ++m_requested;
    QPointer<StorageStore> self(this);
    Volumes* volumes = &m_volumes;
    BackgroundJobs::pool().start([self, volumes, generation] {
        const std::optional<std::vector<VolumeReading>> readings = volumes->read();
        // A failed reading is applied as an empty list, so it clears the published volumes.
        const QList<Volume> list = readings ? volumesFrom(*readings) : QList<Volume>();
        // The queued call runs on the application object's thread. The QPointer is tested there,
        // so a result for a store that is already destroyed is dropped.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, list] {
                // Refreshes overlap (timer, mounts, wake): an older reading
                // that arrives late must not undo a newer one.
                if (!self || generation <= self->m_applied)
                    return;
                self->m_applied = generation;
                self->apply(list);
            },
            Qt::QueuedConnection);
    });
}

QList<StorageVolume> StorageStore::volumesFrom(const std::vector<VolumeReading>& readings)
{
    QList<Volume> volumes;
    for (const VolumeReading& reading : readings) {
        if (reading.isBrowsable == false)
            continue;
        // A missing or zero size drops the volume, which keeps the rule that a StorageVolume has a
        // total above zero.
        if (!reading.totalBytes || *reading.totalBytes <= 0)
            continue;
        Volume volume;
        volume.path = reading.mountPoint;
        volume.total = *reading.totalBytes;
        volume.free = std::max<qint64>(reading.availableBytes.value_or(0), 0);
        // The mount point decides only when the reading does not say whether this is the root.
        const bool isRoot = reading.isRoot ? *reading.isRoot : reading.mountPoint == QLatin1String("/");
        if (isRoot) {
            volume.name = rootName;
            volume.isInternal = true;
            volume.isEjectable = false;
        } else {
            volume.name = reading.label && !reading.label->isEmpty() ? *reading.label
                                                                     : QFileInfo(reading.mountPoint).fileName();
            volume.isInternal = reading.isInternal.value_or(false);
            volume.isEjectable = reading.isEjectable == true || reading.isRemovable == true || reading.isLocal == false;
        }
        volume.isNetwork = reading.isLocal == false;
        volumes.append(volume);
    }
    return volumes;
}

void StorageStore::apply(const QList<Volume>& volumes)
{
    // The root mount wins; failing that, the first internal volume in reading order. With neither,
    // startup stays empty and the widget has no content.
    std::optional<Volume> startup;
    for (const Volume& volume : volumes) {
        if (volume.path == QLatin1String("/")) {
            startup = volume;
            break;
        }
    }
    if (!startup) {
        for (const Volume& volume : volumes) {
            if (volume.isInternal) {
                startup = volume;
                break;
            }
        }
    }
    QList<Volume> others;
    for (const Volume& volume : volumes) {
        if (startup && volume == *startup)
            continue;
        // A 1 GB internal partition is left out, while a 1 GB stick is listed because it is
        // ejectable.
        if (volume.isEjectable || volume.isNetwork || volume.total > listedSizeBytes)
            others.append(volume);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Equal names keep their reading order, so an unchanged reading does not look like a change in
    // the comparison below.
    std::stable_sort(others.begin(), others.end(),
        [&collator](const Volume& a, const Volume& b) { return collator.compare(a.name, b.name) < 0; });

    if (startup != m_startup) {
        m_startup = startup;
        Q_EMIT startupChanged();
    }
    if (others != m_others) {
        m_others = others;
        Q_EMIT othersChanged();
    }
    if (startup) {
        recordDaily(startup->free);
        checkLow(*startup);
    }
}

void StorageStore::recordDaily(qint64 freeBytes)
{
    QJsonObject history;
    if (const std::optional<QJsonObject> stored = storageHistoryRow.stored(m_defaults)) {
        bool wellFormed = true;
        // One entry that is not a whole number discards the entire stored history, which then
        // starts again with today.
        for (auto it = stored->constBegin(); it != stored->constEnd(); ++it) {
            const double value = it.value().toDouble();
            if (!it.value().isDouble() || value != double(qint64(value))) {
                wellFormed = false;
                break;
            }
        }
        if (wellFormed)
            history = *stored;
    }
    const QDateTime now = m_clock.now();
    const QString today = dayKey(now);
    // Each day keeps its first reading.
    if (!history.contains(today))
        history.insert(today, double(freeBytes));
    if (history.size() > historyDays) {
        QStringList keys = history.keys();
        std::sort(keys.begin(), keys.end());
        for (qsizetype i = 0; i < keys.size() - historyDays; ++i)
            history.remove(keys[i]);
    }
    storageHistoryRow.write(m_defaults, history);

    // Yesterday's value is that day's first reading. It stays empty when nothing was recorded on
    // that day, even if older days are stored.
    const QString yesterday = dayKey(now.addDays(-1));
    std::optional<qint64> value;
    if (history.contains(yesterday))
        value = qint64(history.value(yesterday).toDouble());
    if (value != m_freeYesterday) {
        m_freeYesterday = value;
        Q_EMIT freeYesterdayChanged();
    }
}

void StorageStore::checkLow(const Volume& startup)
{
    // The second test catches large volumes: with 90 GB free of 1 TB, 1 - 0.91 = 0.09 is below 0.1
    // although 90 GB is above the byte limit. Clamping the used bytes at 0 keeps the share at 1 if
    // free exceeds total.
    const bool low = startup.free < lowFreeBytes
        || (startup.total > 0
            && 1.0 - double(std::max<qint64>(startup.total - startup.free, 0)) / double(startup.total) < lowFreeShare);
    if (!low)
        return;
    const QString today = dayKey(m_clock.now());
    if (storageAlertRow.stored(m_defaults) == today)
        return;
    // Stored before posting, so the next reading, 120 s later, finds today's key and stays quiet.
    storageAlertRow.write(m_defaults, today);
    NotchToast::post(QStringLiteral("internaldrive"), QStringLiteral("Your computer is running low on space"),
        byteText(startup.free) + QStringLiteral(" left. Storage settings can help free some up."),
        QStringLiteral("orange"));
}

void StorageStore::eject(const Volume& volume)
{
    // The job holds its own copy of the volume, since the caller's list may be replaced while it
    // runs. Without a mount watcher the ejected volume leaves the list at the next timed refresh.
    Volumes* volumes = &m_volumes;
    BackgroundJobs::pool().start([volumes, volume] {
        // The unmount itself brings a refresh through the mount watcher.
        if (volumes->eject(volume.path))
            NotchToast::post(QStringLiteral("eject"), QStringLiteral("Couldn't eject ") + volume.name,
                QStringLiteral("Something is still using it."), QStringLiteral("orange"));
    });
}

QString StorageStore::byteText(qint64 bytes)
{
    // Below a megabyte the file-style text would switch to KB or bytes;
    // these texts stay in MB.
    if (bytes >= 0 && bytes < 1'000'000) {
        // Rounds to the nearest tenth of a megabyte: 250,000 bytes gives 300,000 / 100,000 = 3,
        // shown as 0.3 MB. 49,999 gives 0 and reads 0 MB; 999,999 gives 10 and reads 1 MB.
        const qint64 tenths = (bytes + 50'000) / 100'000;
        if (tenths % 10 == 0)
            return QString::number(tenths / 10) + QStringLiteral(" MB");
        return QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10) + QStringLiteral(" MB");
    }
    return ByteCountFormatter::fileStyle(bytes);
}

void StorageStore::openStorageSettings()
{
    // Linux has no storage page in its settings; a disk usage analyser is
    // the closest thing, and the file manager when none is installed.
    for (const QString& tool : {QStringLiteral("baobab"), QStringLiteral("filelight"), QStringLiteral("qdirstat")}) {
        const QString program = QStandardPaths::findExecutable(tool);
        // A tool that is installed but fails to start falls through to the next one.
        if (!program.isEmpty() && QProcess::startDetached(program, {}))
            return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QStringLiteral("/")));
}
