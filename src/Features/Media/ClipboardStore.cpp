#include "Features/Media/ClipboardStore.h"

#include "Core/DateCoding.h"
#include "Features/Media/ClipboardHistoryFile.h"
#include "Features/Media/ClipboardOffer.h"
#include "Platform/ClipboardReader.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "State/PreferencesStore.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMimeData>
#include <QPointer>

namespace {

constexpr auto kSaveDelay = std::chrono::milliseconds(1000);
constexpr auto kCopiedMark = std::chrono::milliseconds(1200);
constexpr int kThumbnailPixels = 96;
const QString kPng = QStringLiteral("image/png");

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
{
    // One thread, so writes, deletions and reads happen in the order queued.
    m_files.setMaxThreadCount(1);
}

ClipboardStore::~ClipboardStore()
{
    m_files.waitForDone();
}

void ClipboardStore::inFiles(std::function<void()> job)
{
    m_files.start(std::move(job));
}

void ClipboardStore::waitForFiles()
{
    m_files.waitForDone();
    QCoreApplication::sendPostedEvents(this);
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
    QPointer<ClipboardStore> self(this);
    inFiles([self, folder] {
        const ClipboardHistoryFile::Loaded loaded = ClipboardHistoryFile::read(folder);
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, items = loaded.items] {
                // Whatever was copied while the file was read comes first.
                QList<ClipItem> merged = self->m_items;
                merged.append(items.mid(0, self->limit()));
                const bool wasEmpty = self->m_items.isEmpty();
                self->m_items = merged.mid(0, std::max(self->limit(), int(self->m_items.size())));
                Q_EMIT self->itemsChanged();
                if (wasEmpty && !self->m_items.isEmpty() && self->m_refreshLayout)
                    self->m_refreshLayout();
            },
            Qt::QueuedConnection);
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
    // program, which may be busy: the whole entry is decided on the file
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
    // The bytes come over on the file thread, and so does the question of
    // what they are: a big picture arrives from the copying program in
    // many chunks, and the main thread would wait for every one of them.
    // The entry joins the list finished, its picture on disk.
    const ClipboardReader* reader = m_reader;
    const QString folder = m_folder;
    const ClipItem base = newItem();
    const quint64 generation = m_generation;
    const quint64 copiedAt = ++m_placements;
    QPointer<ClipboardStore> self(this);
    inFiles([self, reader, folder, base, generation, copiedAt] {
        const auto fetch = [reader](const QString& format, qint64 maxBytes) { return reader->read(format, maxBytes); };
        const std::optional<ClipboardOffer::Content> content
            = ClipboardOffer::take(reader->formats(), fetch, maxImageBytes);
        if (!content)
            return;
        ClipItem entry = entryOf(base, *content);
        if (entry.kind == ClipItem::Kind::image) {
            if (!ClipboardHistoryFile::writeImage(folder, *entry.imageFile, content->image))
                return;
            entry.text = captionOf(content->image);
        }
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, entry, generation, copiedAt] {
                if (!self)
                    return;
                // Copied before the history was cleared: not kept.
                if (self->m_generation != generation) {
                    if (entry.imageFile)
                        self->deleteImage(*entry.imageFile);
                    return;
                }
                self->insert(entry, copiedAt);
            },
            Qt::QueuedConnection);
    });
}

void ClipboardStore::captureImage(const ClipItem& item, const QByteArray& bytes)
{
    // The bytes are measured and written on the file thread; the caption
    // follows once the size is known. An entry whose bytes could not be
    // written goes again.
    const QString folder = m_folder;
    const QString name = *item.imageFile;
    const QUuid id = item.id;
    const quint64 generation = m_generation;
    QPointer<ClipboardStore> self(this);
    inFiles([self, folder, name, bytes, id, generation] {
        const bool written = ClipboardHistoryFile::writeImage(folder, name, bytes);
        const std::optional<QString> caption = written ? captionOf(bytes) : std::nullopt;
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, id, caption, written, generation] {
                if (!self || self->m_generation != generation)
                    return;
                for (ClipItem& entry : self->m_items) {
                    if (entry.id != id)
                        continue;
                    if (!written) {
                        const ClipItem gone = entry;
                        self->remove(gone);
                        return;
                    }
                    if (caption) {
                        entry.text = caption;
                        Q_EMIT self->itemsChanged();
                        self->scheduleSave();
                    }
                    return;
                }
            },
            Qt::QueuedConnection);
    });
    insert(item);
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
    // A copy decided on the file thread may arrive after entries that were
    // put on top since it was made (a row copied back meanwhile): it goes
    // below them, so the top stays what the clipboard holds.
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
    m_saveTimer = m_scheduler.singleShot(kSaveDelay, [this] {
        const QList<ClipItem> snapshot = m_items;
        const QString folder = m_folder;
        inFiles([folder, snapshot] { ClipboardHistoryFile::write(folder, snapshot); });
    });
}

void ClipboardStore::deleteImage(const QString& name)
{
    m_thumbnails.remove(name);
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
    // The clipboard is replaced only once the picture's bytes are in hand;
    // an image that cannot be read leaves what the user had copied alone.
    const QString path = m_folder + QLatin1Char('/') + *item.imageFile;
    const QString type = item.imageType.value_or(kPng);
    const QUuid id = item.id;
    QPointer<ClipboardStore> self(this);
    inFiles([self, path, type, id, put] {
        QFile file(path);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly) && file.size() <= maxImageBytes)
            bytes = file.readAll();
        if (!self || bytes.isEmpty())
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [put, type, id, bytes] {
                auto* data = new QMimeData;
                data->setData(type, bytes);
                put(data, id);
            },
            Qt::QueuedConnection);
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
    m_items.clear();
    m_placedAt.clear();
    m_thumbnails.clear();
    const QString folder = m_folder;
    inFiles([folder] { QDir(folder).removeRecursively(); });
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
    QPointer<ClipboardStore> self(this);
    inFiles([self, path, name] {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (size.isValid())
            reader.setScaledSize(size.scaled(kThumbnailPixels, kThumbnailPixels, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, name, image] {
                self->m_thumbnailsLoading.remove(name);
                // A picture that cannot be read is remembered as none, so
                // the row keeps its symbol without asking again.
                self->m_thumbnails.insert(name, image);
                Q_EMIT self->itemsChanged();
            },
            Qt::QueuedConnection);
    });
    return {};
}
