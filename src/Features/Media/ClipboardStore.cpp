#include "Features/Media/ClipboardStore.h"

#include "Core/DateCoding.h"
#include "Core/Log.h"
#include "Features/Media/ClipboardHistoryFile.h"
#include "Features/Media/ClipboardOffer.h"
#include "Platform/ClipboardReader.h"
#include "Platform/Clock.h"
#include "Platform/FolderProbe.h"
#include "Platform/RegularFile.h"
#include "Platform/Scheduler.h"
#include "State/NotchToast.h"
#include "State/PreferencesStore.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>

namespace {

constexpr auto kSaveDelay = std::chrono::milliseconds(1000);
constexpr auto kLongestSaveWait = std::chrono::milliseconds(5000);
constexpr auto kCopiedMark = std::chrono::milliseconds(1200);
constexpr int kThumbnailPixels = 96;
const QString kPng = QStringLiteral("image/png");
// At quit, how long the last write may take; a fetch is never waited for.
constexpr int kQuitWriteMs = 1000;
constexpr int kFetchGoneWaitMs = 50;

std::optional<QString> captionOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer).size();
    if (!size.isValid())
        return std::nullopt;
    return QStringLiteral("Image %1 \u00D7 %2").arg(size.width()).arg(size.height());
}

QImage thumbnailOf(QIODevice& device)
{
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(kThumbnailPixels, kThumbnailPixels, Qt::KeepAspectRatio));
    return reader.read();
}

// Why a file in the history folder could not be written, in words the user
// can act on: the file is read-only, or what the system says of the folder
// (a full disk, a read-only mount, no permission).
QString whyUnwritten(const QString& folder, const QString& path, const QString& fallback)
{
    const QFileInfo file(path);
    if (file.exists() && !file.isWritable())
        return file.fileName() + QStringLiteral(" is read-only");
    QString probed = folder;
    while (!QFileInfo::exists(probed) && probed != QFileInfo(probed).path())
        probed = QFileInfo(probed).path();
    return FolderProbe::writeProblem(probed).value_or(fallback);
}

} // namespace

ClipboardStore::ClipboardStore(QClipboard& clipboard, Defaults& defaults, const PreferencesStore& prefs, Clock& clock,
    Scheduler& scheduler, const QString& folder, std::function<void()> refreshLayout, const ClipboardReader* reader,
    QObject* parent)
    : QObject(parent)
    , m_clipboard(clipboard)
    , m_defaults(defaults)
    , m_prefs(prefs)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_folder(folder)
    , m_refreshLayout(std::move(refreshLayout))
    , m_reader(reader && reader->isAvailable() ? reader : nullptr)
    , m_fetches(this, kFetchGoneWaitMs)
    , m_files(this, kQuitWriteMs)
{
}

ClipboardStore::~ClipboardStore() = default;

void ClipboardStore::inFiles(std::function<void()> job)
{
    m_files.run([job = std::move(job)] {
        job();
        return SerialWorker::Result();
    });
}

void ClipboardStore::waitForFiles()
{
    // A fetch hands its picture on to the file thread, and a write may
    // start another one: until both are quiet.
    do {
        m_fetches.waitForDone();
        QCoreApplication::sendPostedEvents(this);
        m_files.waitForDone();
        QCoreApplication::sendPostedEvents(this);
    } while (m_fetching || m_saving || !m_imageWrites.isEmpty());
}

void ClipboardStore::stop()
{
    if (!m_started)
        return;
    disconnect(&m_prefs, nullptr, this, nullptr);
    if (m_watching) {
        m_watching = false;
        disconnect(&m_clipboard, &QClipboard::dataChanged, this, &ClipboardStore::onClipboardChanged);
    }
    m_fetches.dropQueued();
    m_fetchAgain = false;
    m_retryTimer.reset();
    m_saveTimer.reset();
    m_unsavedSince = QDateTime();
    // What the list shows is what is kept: the pictures still in memory,
    // then the list, behind whatever the file thread has under way.
    for (auto it = m_unwritten.cbegin(); it != m_unwritten.cend(); ++it)
        writeImage(it.key());
    const QList<ClipItem> snapshot = m_items;
    const QString folder = m_folder;
    m_files.run([folder, snapshot] {
        ClipboardHistoryFile::write(folder, snapshot);
        return SerialWorker::Result();
    });
    if (!m_files.waitForDone(kQuitWriteMs))
        qCWarning(lcMedia) << "the disk did not take the clipboard history in time; the last copies may be lost";
}

bool ClipboardStore::isEnabled() const
{
    return enabledRow.read(m_defaults);
}

void ClipboardStore::setEnabled(bool enabled)
{
    enabledRow.write(m_defaults, enabled);
    updateWatching();
    Q_EMIT itemsChanged();
    if (m_refreshLayout)
        m_refreshLayout();
}

int ClipboardStore::limit() const
{
    const qint64 stored = limitRow.read(m_defaults);
    return stored < 1 ? defaultLimit : int(std::min<qint64>(stored, 10000));
}

void ClipboardStore::setLimit(int limit)
{
    limitRow.write(m_defaults, limit);
    trim();
    scheduleSave();
    Q_EMIT itemsChanged();
}

void ClipboardStore::start()
{
    if (m_started)
        return;
    m_started = true;
    const QString folder = m_folder;
    m_files.run([this, folder]() -> SerialWorker::Result {
        const ClipboardHistoryFile::Loaded loaded = ClipboardHistoryFile::read(folder);
        if (loaded.damaged > 0) {
            qCWarning(lcMedia).noquote() << loaded.damaged << "entries of the clipboard history could not be read;"
                                         << "the file as it was is kept beside it in" << folder;
        }
        return [this, items = loaded.items] {
            // Whatever was copied while the file was read comes first.
            QList<ClipItem> merged = m_items;
            merged.append(items.mid(0, limit()));
            const bool wasEmpty = m_items.isEmpty();
            m_items = merged.mid(0, std::max(limit(), int(m_items.size())));
            Q_EMIT itemsChanged();
            if (wasEmpty && !m_items.isEmpty() && m_refreshLayout)
                m_refreshLayout();
        };
    });
    connect(&m_prefs, &PreferencesStore::changed, this, &ClipboardStore::updateWatching);
    updateWatching();
}

void ClipboardStore::updateWatching()
{
    const bool wanted = m_started && isEnabled() && m_prefs.placement(WidgetKind::clipboard) != WidgetPlacement::off;
    if (wanted == m_watching)
        return;
    m_watching = wanted;
    // What is copied while not listening is never recorded.
    if (wanted)
        connect(&m_clipboard, &QClipboard::dataChanged, this, &ClipboardStore::onClipboardChanged);
    else
        disconnect(&m_clipboard, &QClipboard::dataChanged, this, &ClipboardStore::onClipboardChanged);
}

void ClipboardStore::onClipboardChanged()
{
    // Our own write (a copy back) is not a new copy.
    if (m_writing)
        return;
    // Under X, even the list of formats is a question to the copying
    // program, which may be busy: the whole entry is decided off the main
    // thread. A copy made in this program is in memory and read at once.
    if (m_reader && !m_clipboard.ownsClipboard()) {
        fetchFromOwner();
        return;
    }
    const QMimeData* data = m_clipboard.mimeData();
    if (data)
        capture(*data);
}

ClipItem ClipboardStore::newItem() const
{
    ClipItem item;
    item.id = QUuid::createUuid();
    item.date = m_clock.now();
    return item;
}

ClipItem ClipboardStore::entryOf(ClipItem item, const ClipboardOffer::Content& content)
{
    item.kind = content.kind;
    switch (content.kind) {
    case ClipItem::Kind::text:
        item.text = content.text;
        break;
    case ClipItem::Kind::files:
        item.paths = content.paths;
        break;
    case ClipItem::Kind::image:
        item.imageType = content.imageType;
        item.imageFile = DateCoding::uuidString(item.id)
            + (content.imageType == kPng ? QStringLiteral(".png") : QStringLiteral(".tiff"));
        break;
    }
    return item;
}

void ClipboardStore::capture(const QMimeData& data)
{
    const auto fetch = [&data](const QString& format, qint64 maxBytes) -> std::optional<QByteArray> {
        QByteArray bytes = data.data(format);
        if (bytes.size() > maxBytes)
            return std::nullopt;
        return bytes;
    };
    const std::optional<ClipboardOffer::Content> content = ClipboardOffer::take(data.formats(), fetch, maxImageBytes);
    if (!content)
        return;
    const ClipItem item = entryOf(newItem(), *content);
    if (item.kind == ClipItem::Kind::image)
        captureImage(item, content->image);
    else
        insert(item);
}

void ClipboardStore::fetchFromOwner()
{
    // A program may change the clipboard far faster than it answers for
    // it. While one fetch is under way, further changes only mark that one
    // more follows; it asks for what the clipboard holds then, so a burst
    // of changes costs two fetches and ends with the newest copy.
    if (m_fetching) {
        m_fetchAgain = true;
        return;
    }
    m_fetching = true;
    const ClipboardReader* reader = m_reader;
    const ClipItem base = newItem();
    const quint64 generation = m_generation;
    const quint64 copiedAt = ++m_placements;
    m_fetches.run([this, reader, base, generation, copiedAt]() -> SerialWorker::Result {
        // The bytes come over here, and so does the question of what they
        // are: a big picture arrives from the copying program in many
        // chunks, and the main thread would wait for every one of them.
        const auto fetch = [reader](const QString& format, qint64 maxBytes) { return reader->read(format, maxBytes); };
        const std::optional<ClipboardOffer::Content> content
            = ClipboardOffer::take(reader->formats(), fetch, maxImageBytes);
        ClipItem entry = content ? entryOf(base, *content) : ClipItem();
        if (content && entry.kind == ClipItem::Kind::image)
            entry.text = captionOf(content->image);
        const QByteArray image = content ? content->image : QByteArray();
        return [this, entry, image, generation, copiedAt, taken = content.has_value()] {
            m_fetching = false;
            // Copied before the history was cleared: not kept.
            if (taken && m_generation == generation) {
                if (entry.kind == ClipItem::Kind::image)
                    captureImage(entry, image, copiedAt);
                else
                    insert(entry, copiedAt);
            }
            if (m_fetchAgain && m_watching) {
                m_fetchAgain = false;
                fetchFromOwner();
            }
        };
    });
}

void ClipboardStore::captureImage(const ClipItem& item, const QByteArray& bytes, std::optional<quint64> copiedAt)
{
    // The entry shows at once; its bytes stay in memory until they are on
    // disk, so a disk that refuses them costs nothing that is shown.
    const QString name = *item.imageFile;
    m_unwritten.insert(name, bytes);
    insert(item, copiedAt);
    if (!item.text) {
        // The caption follows once the size is read, off the main thread.
        const QUuid id = item.id;
        m_files.run([this, id, bytes]() -> SerialWorker::Result {
            const std::optional<QString> caption = captionOf(bytes);
            if (!caption)
                return {};
            return [this, id, caption] {
                for (ClipItem& entry : m_items) {
                    if (entry.id == id) {
                        entry.text = caption;
                        Q_EMIT itemsChanged();
                        scheduleSave();
                        return;
                    }
                }
            };
        });
    }
    if (m_unwritten.contains(name))
        writeImage(name);
    boundUnwritten();
}

void ClipboardStore::writeImage(const QString& name)
{
    if (m_imageWrites.contains(name) || !m_unwritten.contains(name))
        return;
    m_imageWrites.insert(name);
    const QString folder = m_folder;
    const QByteArray bytes = m_unwritten.value(name);
    const quint64 generation = m_generation;
    m_files.run([this, folder, name, bytes, generation]() -> SerialWorker::Result {
        std::optional<QString> problem;
        if (!ClipboardHistoryFile::writeImage(folder, name, bytes)) {
            problem = whyUnwritten(folder, folder + QLatin1Char('/') + name, QStringLiteral("it could not be written"));
        }
        return [this, name, problem, generation] {
            m_imageWrites.remove(name);
            if (m_generation != generation)
                return;
            if (problem) {
                reportUnsaved(*problem);
                return;
            }
            m_unwritten.remove(name);
        };
    });
}

void ClipboardStore::boundUnwritten()
{
    qint64 total = 0;
    for (const QByteArray& bytes : std::as_const(m_unwritten))
        total += bytes.size();
    for (qsizetype i = m_items.size() - 1; i >= 0 && total > maxUnwrittenBytes; --i) {
        const ClipItem entry = m_items.at(i);
        if (!entry.imageFile || !m_unwritten.contains(*entry.imageFile))
            continue;
        total -= m_unwritten.value(*entry.imageFile).size();
        qCWarning(lcMedia) << "a copied picture that the disk refused is let go to bound memory";
        remove(entry);
    }
}

bool ClipboardStore::same(const ClipItem& a, const ClipItem& b)
{
    if (a.kind != b.kind || a.kind == ClipItem::Kind::image)
        return false;
    if (a.kind == ClipItem::Kind::files)
        return a.paths == b.paths;
    if (!a.text || !b.text)
        return !a.text && !b.text;
    return a.text->normalized(QString::NormalizationForm_C) == b.text->normalized(QString::NormalizationForm_C);
}

void ClipboardStore::insert(ClipItem item, std::optional<quint64> copiedAt)
{
    // A copy decided on the fetching thread may arrive after entries that
    // were put on top since it was made (a row copied back meanwhile): it
    // goes below them, so the top stays what the clipboard holds.
    quint64 at = copiedAt.value_or(++m_placements);
    const bool wasEmpty = m_items.isEmpty();
    const auto found
        = std::find_if(m_items.begin(), m_items.end(), [&](const ClipItem& entry) { return same(entry, item); });
    if (found != m_items.end()) {
        ClipItem existing = *found;
        existing.date = item.date;
        at = std::max(at, m_placedAt.value(existing.id));
        m_items.erase(found);
        item = existing;
    }
    qsizetype index = 0;
    while (index < m_items.size() && m_placedAt.value(m_items.at(index).id) > at)
        ++index;
    m_items.insert(index, item);
    m_placedAt.insert(item.id, at);
    trim();
    scheduleSave();
    Q_EMIT itemsChanged();
    if (wasEmpty && m_refreshLayout)
        m_refreshLayout();
}

void ClipboardStore::trim()
{
    const int keep = limit();
    while (m_items.size() > keep) {
        const ClipItem dropped = m_items.takeLast();
        m_placedAt.remove(dropped.id);
        if (dropped.imageFile)
            deleteImage(*dropped.imageFile);
    }
}

void ClipboardStore::scheduleSave()
{
    // Each change puts the write off by a second, so a run of changes is
    // written once; a run that never pauses is written all the same, at
    // most a few seconds after its first change.
    const QDateTime now = m_clock.now();
    if (!m_unsavedSince.isValid())
        m_unsavedSince = now;
    const auto waited = std::chrono::milliseconds(m_unsavedSince.msecsTo(now));
    const auto delay = std::clamp<std::chrono::milliseconds>(kLongestSaveWait - waited, {}, kSaveDelay);
    m_saveTimer = m_scheduler.singleShot(delay, [this] {
        m_saveTimer.reset();
        m_unsavedSince = QDateTime();
        saveNow();
    });
}

void ClipboardStore::saveNow()
{
    // One write of the list at a time: a disk slower than the changes gets
    // the newest list next, never a queue of old ones.
    if (m_saving) {
        m_saveAgain = true;
        return;
    }
    m_saving = true;
    const QList<ClipItem> snapshot = m_items;
    const QString folder = m_folder;
    m_files.run([this, folder, snapshot]() -> SerialWorker::Result {
        QString failure;
        std::optional<QString> problem;
        if (!ClipboardHistoryFile::write(folder, snapshot, &failure))
            problem = whyUnwritten(folder, ClipboardHistoryFile::historyPath(folder), failure);
        return [this, problem] { saved(problem); };
    });
}

void ClipboardStore::saved(const std::optional<QString>& problem)
{
    m_saving = false;
    if (m_saveAgain) {
        m_saveAgain = false;
        saveNow();
        return;
    }
    if (problem) {
        reportUnsaved(*problem);
        return;
    }
    if (!m_unwritten.isEmpty() || !m_saveProblem)
        return;
    // Everything shown is on disk again.
    qCInfo(lcMedia) << "the clipboard history is saved again";
    m_saveProblem.reset();
    m_retryTimer.reset();
    Q_EMIT saveProblemChanged();
}

void ClipboardStore::reportUnsaved(const QString& problem)
{
    if (!m_retryTimer)
        m_retryTimer = m_scheduler.repeating(kRetryDelay, [this] { retryUnsaved(); });
    if (m_saveProblem == problem)
        return;
    const bool first = !m_saveProblem;
    m_saveProblem = problem;
    Q_EMIT saveProblemChanged();
    if (!first)
        return;
    // Said once for as long as it lasts: the copies are still listed, and
    // the options panel keeps saying why they are not on disk.
    qCWarning(lcMedia).noquote() << "the clipboard history cannot be saved in" << m_folder << "(" + problem + ");"
                                 << "it is kept in memory and written once the disk takes it";
    NotchToast::post(QStringLiteral("exclamationmark.triangle"), QStringLiteral("Clipboard history isn't being saved"),
        problem, QStringLiteral("orange"));
}

void ClipboardStore::retryUnsaved()
{
    for (auto it = m_unwritten.cbegin(); it != m_unwritten.cend(); ++it)
        writeImage(it.key());
    saveNow();
}

void ClipboardStore::deleteImage(const QString& name)
{
    m_thumbnails.remove(name);
    m_unwritten.remove(name);
    const QString path = m_folder + QLatin1Char('/') + name;
    inFiles([path] { QFile::remove(path); });
}

void ClipboardStore::moveToTop(const QUuid& id)
{
    const auto found
        = std::find_if(m_items.begin(), m_items.end(), [&](const ClipItem& entry) { return entry.id == id; });
    if (found == m_items.end())
        return;
    ClipItem entry = *found;
    entry.date = m_clock.now();
    m_items.erase(found);
    m_items.prepend(entry);
    m_placedAt.insert(id, ++m_placements);
    scheduleSave();
    Q_EMIT itemsChanged();
}

void ClipboardStore::markCopied(const QUuid& id)
{
    m_justCopied = id;
    Q_EMIT justCopiedChanged();
    m_copiedTimer = m_scheduler.singleShot(kCopiedMark, [this, id] {
        if (m_justCopied == id) {
            m_justCopied.reset();
            Q_EMIT justCopiedChanged();
        }
    });
}

void ClipboardStore::copy(const ClipItem& item)
{
    const auto put = [this](QMimeData* data, const QUuid& id) {
        m_writing = true;
        m_clipboard.setMimeData(data);
        m_writing = false;
        moveToTop(id);
        markCopied(id);
    };
    switch (item.kind) {
    case ClipItem::Kind::text: {
        auto* data = new QMimeData;
        data->setText(item.text.value_or(QString()));
        put(data, item.id);
        return;
    }
    case ClipItem::Kind::files: {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : item.paths.value_or(QStringList()))
            urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        put(data, item.id);
        return;
    }
    case ClipItem::Kind::image:
        break;
    }
    if (!item.imageFile)
        return;
    const QString type = item.imageType.value_or(kPng);
    const QUuid id = item.id;
    if (const auto held = m_unwritten.constFind(*item.imageFile); held != m_unwritten.constEnd()) {
        auto* data = new QMimeData;
        data->setData(type, *held);
        put(data, id);
        return;
    }
    // The clipboard is replaced only once the picture's bytes are in hand;
    // an image that cannot be read leaves what the user had copied alone.
    const QString path = m_folder + QLatin1Char('/') + *item.imageFile;
    m_files.run([path, type, id, put]() -> SerialWorker::Result {
        const std::optional<QByteArray> bytes = RegularFile::read(path, maxImageBytes);
        if (!bytes || bytes->isEmpty())
            return {};
        return [put, type, id, bytes = *bytes] {
            auto* data = new QMimeData;
            data->setData(type, bytes);
            put(data, id);
        };
    });
}

void ClipboardStore::remove(const ClipItem& item)
{
    m_items.removeIf([&](const ClipItem& entry) { return entry.id == item.id; });
    m_placedAt.remove(item.id);
    if (item.imageFile)
        deleteImage(*item.imageFile);
    scheduleSave();
    Q_EMIT itemsChanged();
    if (m_items.isEmpty() && m_refreshLayout)
        m_refreshLayout();
}

void ClipboardStore::clear()
{
    ++m_generation;
    m_saveTimer.reset();
    m_unsavedSince = QDateTime();
    m_retryTimer.reset();
    m_items.clear();
    m_placedAt.clear();
    m_thumbnails.clear();
    m_unwritten.clear();
    const QString folder = m_folder;
    inFiles([folder] { QDir(folder).removeRecursively(); });
    if (m_saveProblem) {
        m_saveProblem.reset();
        Q_EMIT saveProblemChanged();
    }
    Q_EMIT itemsChanged();
    if (m_refreshLayout)
        m_refreshLayout();
}

QImage ClipboardStore::thumbnail(const ClipItem& item)
{
    if (!item.imageFile)
        return {};
    const QString name = *item.imageFile;
    if (const auto cached = m_thumbnails.constFind(name); cached != m_thumbnails.constEnd())
        return *cached;
    if (m_thumbnailsLoading.contains(name))
        return {};
    m_thumbnailsLoading.insert(name);
    const QString path = m_folder + QLatin1Char('/') + name;
    const QByteArray held = m_unwritten.value(name);
    m_files.run([this, path, name, held]() -> SerialWorker::Result {
        QImage image;
        if (!held.isEmpty()) {
            QBuffer buffer;
            buffer.setData(held);
            buffer.open(QIODevice::ReadOnly);
            image = thumbnailOf(buffer);
        } else if (QFile file; RegularFile::open(file, path)) {
            // The name comes from the history file: only a regular file is read.
            image = thumbnailOf(file);
        }
        return [this, name, image] {
            m_thumbnailsLoading.remove(name);
            // A picture that cannot be read is remembered as none, so the
            // row keeps its symbol without asking again.
            m_thumbnails.insert(name, image);
            Q_EMIT itemsChanged();
        };
    });
    return {};
}
