/*
 * Keeps the list of imported wallpapers in memory and mirrors it to "library.json", with each
 * wallpaper's files beside it. Changes alter m_wallpapers first, then call save and emit
 * wallpapersChanged; a failed save leaves the change in memory and arms a timer. Stills run as a
 * separate chain: ensureStill queues an id, startNextStill runs one job, and stillEnded records
 * the outcome and starts the next. The constructor loads the list and turns off animations that
 * were marked at the end of the last run, and start() must follow to announce them and queue
 * missing stills.
 */
#include "Features/CustomWallpapers/CustomWallpaperStore.h"

#include "Core/BackgroundMode.h"
#include "Core/DateCoding.h"
#include "Features/CustomWallpapers/AnimationGuard.h"
#include "Features/CustomWallpapers/StillRenderer.h"
#include "Features/CustomWallpapers/SvgTree.h"
#include "Platform/Clock.h"
#include "Platform/HeifDecoder.h"
#include "Platform/RegularFile.h"
#include "Platform/Scheduler.h"
#include "State/Analytics.h"
#include "State/NotchToast.h"
#include "State/PreferencesStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUuid>

Q_LOGGING_CATEGORY(lcCustomWallpapers, "kivo.wallpaper.custom")

namespace {

// The whole file must decode as UTF-8, so one bad byte anywhere refuses it, but the tag is looked
// for only in the first 4096 characters. Stateless makes a sequence cut off at the end count as an
// error too.
bool looksLikeSvg(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    return text.left(4096).toLower().contains(QLatin1String("<svg"));
}

// What decoding a file says about it as a picture.
enum class ImageCheck { picture, tooLarge, damaged, noPicture };

ImageCheck checkImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return ImageCheck::noPicture;
    // A small decode proves the file is an image without holding its
    // full size in memory.
    const QSize size = reader.size();
    // The scaled size has to be set before read(). A 4000 x 10 picture scales to 256 x 0 in whole
    // numbers, so expandedTo raises it to 256 x 1; an empty size would not be a usable target.
    if (size.isValid() && (size.width() > 256 || size.height() > 256))
        reader.setScaledSize(size.scaled(256, 256, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    if (!reader.read().isNull())
        return ImageCheck::picture;
    // A known kind of picture that gave none: more pixels than a decoder is
    // allowed to hold (some decode in full before they scale), or damaged.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    // The limit is given in megabytes, and 0 means there is none. At 4 bytes a pixel, a limit of
    // 256 allows 67,108,864 pixels, so a 10000 x 7000 picture counts as too large. The 64-bit
    // casts keep the products from overflowing an int.
    if (size.isValid() && limit > 0 && qint64(size.width()) * size.height() * 4 > limit)
        return ImageCheck::tooLarge;
    return ImageCheck::damaged;
}

// QSaveFile writes to a temporary file and puts it in place at commit(), so a failed or short
// write leaves the previous contents as they were.
bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

QString CustomWallpaperStore::describe(ImportError error)
{
    // Without a default case the compiler can warn when a new error has no text here.
    switch (error) {
    case ImportError::tooBig:
        return QStringLiteral("That file is over 15 MB. Ask for a simpler design and try again.");
    case ImportError::notSVG:
        return QStringLiteral("That doesn't look like an SVG file.");
    case ImportError::notImage:
        return QStringLiteral("Kivo can use SVG, PNG, JPEG or HEIC files.");
    case ImportError::copyFailed:
        return QStringLiteral("Kivo couldn't copy the file. Try saving it somewhere else first.");
    case ImportError::tooLargeToShow:
        return QStringLiteral("That picture is too large to show. Save a smaller copy of it and try again.");
    case ImportError::unreadable:
        return QStringLiteral("That file could not be read. It may be damaged or cut short.");
    }
    return QString();
}

CustomWallpaperStore::CustomWallpaperStore(const QString& folder, Services services, QObject* parent)
    : QObject(parent)
    , m_folder(QDir::cleanPath(folder))
    , m_services(std::move(services))
{
    QDir().mkpath(m_folder);
    // After a failed read the list is empty only because the file could not be read; clearing the
    // user's choice on that ground would lose a setting that may still be good.
    if (load())
        forgetMissingChoice();
    m_guard = std::make_unique<AnimationGuard>(pathOf(QStringLiteral("animating.json")));
    // A drawing that brought the program down as it began to play would
    // do so again at every start: it shows still until the user asks again.
    for (const QString& id : m_guard->leftOver()) {
        auto it = std::find_if(m_wallpapers.begin(), m_wallpapers.end(),
            [&](const CustomWallpaper& wallpaper) { return wallpaper.id == id; });
        // Ids that are gone from the library, or whose animation is already off, need neither a
        // change nor a notice.
        if (it == m_wallpapers.end() || !it->animated.value_or(false))
            continue;
        it->animated = false;
        m_stoppedAnimations.append(id);
        qCInfo(lcCustomWallpapers) << "custom wallpaper" << id << "stopped the last run while it began to play;"
                                   << "its animation is turned off";
    }
    // One write covers all the animations turned off above.
    if (!m_stoppedAnimations.isEmpty())
        save();
}

CustomWallpaperStore::~CustomWallpaperStore() = default;

void CustomWallpaperStore::start()
{
    // The constructor only collects these ids; the notices wait until the program runs. Each id is
    // looked up again because its wallpaper may have been removed in the meantime.
    for (const QString& id : std::as_const(m_stoppedAnimations)) {
        if (const CustomWallpaper* wallpaper = find(id))
            showingStill(*wallpaper, StillReason::stoppedKivo);
    }
    ensureStills();
}

void CustomWallpaperStore::stop()
{
    m_guard->clear();
    m_saveRetry.reset();
    // One last attempt to write, made now because the retry timer was just dropped. Only if that
    // fails too are the files of unrecorded imports deleted.
    if (!m_unsaved || save())
        return;
    // Never written: their files would lie in the folder with no record.
    for (const QString& id : std::as_const(m_unstored)) {
        if (const CustomWallpaper* wallpaper = find(id)) {
            removeFile(wallpaper->fileName);
            removeFile(wallpaper->pageName());
            removeFile(wallpaper->stillName());
        }
    }
    qCInfo(lcCustomWallpapers) << "quit before the library could be written;" << m_unstored.size()
                               << "imported wallpapers are not kept";
}

void CustomWallpaperStore::animationStarting(const QString& id)
{
    m_guard->starting(id);
}

void CustomWallpaperStore::animationSettled(const QString& id)
{
    m_guard->settled(id);
}

void CustomWallpaperStore::showingStill(const CustomWallpaper& wallpaper, StillReason reason)
{
    // The key joins id and reason, so the same wallpaper can still be reported for a different
    // reason. The set lives in memory only, so a new run may say it again.
    const QString key = wallpaper.id + QLatin1Char('|') + QString::number(int(reason));
    if (m_stillNotices.contains(key))
        return;
    m_stillNotices.insert(key);
    QString title = QStringLiteral("Your wallpaper shows as a still picture");
    QString detail;
    switch (reason) {
    case StillReason::stoppedKivo:
        title = QStringLiteral("Wallpaper animation turned off");
        detail = QStringLiteral("It stopped Kivo last time; it shows as a still picture.");
        break;
    case StillReason::tooManyMovingParts:
        detail = QStringLiteral("It has too many moving parts to animate.");
        break;
    case StillReason::tooMuchMemory:
        detail = QStringLiteral("Animating it would take too much memory.");
        break;
    }
    qCInfo(lcCustomWallpapers) << "custom wallpaper" << wallpaper.id << "shows still:" << detail;
    NotchToast::post(QStringLiteral("photo.on.rectangle"), title, detail);
}

QString CustomWallpaperStore::libraryPath() const
{
    return pathOf(QStringLiteral("library.json"));
}

QString CustomWallpaperStore::pathOf(const QString& fileName) const
{
    return m_folder + QLatin1Char('/') + fileName;
}

// The fixed patterns come first to keep their order, and a format Qt also reports, such as "png",
// is not added twice. HEIC is listed whether or not Qt can read it, because importFile can fall
// back on the separate decoder.
QStringList CustomWallpaperStore::acceptedPatterns()
{
    QStringList patterns {QStringLiteral("*.svg"), QStringLiteral("*.png"), QStringLiteral("*.jpg"),
        QStringLiteral("*.jpeg"), QStringLiteral("*.heic"), QStringLiteral("*.heif")};
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(format).toLower();
        if (!patterns.contains(pattern))
            patterns.append(pattern);
    }
    return patterns;
}

bool CustomWallpaperStore::load()
{
    // Read only when it is a plain file: a pipe under its name would hold
    // the start-up for good.
    RegularFile::Problem problem = RegularFile::Problem::None;
    const QByteArray bytes = RegularFile::read(libraryPath(), kMaxBytes, &problem).value_or(QByteArray());
    // No file yet is simply an empty library. It counts as loaded, so the constructor goes on to
    // clear a choice that names a wallpaper the list does not hold.
    if (problem == RegularFile::Problem::Missing && !QFileInfo::exists(libraryPath()))
        return true;
    // A file over the limit carries on to the check below, where it is moved aside if it yields no
    // list. Other problems stop here and leave both the file and the empty list alone.
    if (problem != RegularFile::Problem::None && problem != RegularFile::Problem::TooLarge)
        return false;
    const auto records = CustomWallpaper::listFromJson(bytes);
    if (!records) {
        // Not a list at all (cut short, overwritten): kept beside under
        // another name, since the next save would replace it, and with it
        // whatever of the records could still be recovered by hand.
        if (problem == RegularFile::Problem::TooLarge || !bytes.trimmed().isEmpty()) {
            // The UTC time down to the second keeps copies from different occasions apart;
            // QFile::rename does not overwrite a file that already has the name.
            const QString aside = libraryPath() + QStringLiteral(".corrupt-")
                + m_services.clock.now().toUTC().toString(QStringLiteral("yyyyMMddTHHmmss"));
            QFile::rename(libraryPath(), aside);
        }
        return true;
    }
    QList<CustomWallpaper> wallpapers;
    for (const CustomWallpaper& wallpaper : *records) {
        const QFileInfo info(pathOf(wallpaper.fileName));
        // A link could lead the view (or a removal) out of the folder.
        if (info.isSymLink() || !info.isFile())
            continue;
        // The first record with an id wins. Lookups and removal go by id alone, so a second one
        // could never be reached on its own.
        if (std::any_of(wallpapers.cbegin(), wallpapers.cend(),
                [&](const CustomWallpaper& other) { return other.id == wallpaper.id; }))
            continue;
        wallpapers.append(wallpaper);
    }
    m_wallpapers = wallpapers;
    return true;
}

void CustomWallpaperStore::forgetMissingChoice()
{
    // A choice of a wallpaper the library does not hold (its import was
    // never written, or its file is gone) would show something else while
    // the settings still name it.
    PreferencesStore& prefs = m_services.prefs;
    const auto id = prefs.customWallpaperID();
    if (!id || find(*id))
        return;
    qCInfo(lcCustomWallpapers) << "the chosen custom wallpaper" << *id << "is not in the library; choice cleared";
    prefs.setCustomWallpaperID(std::nullopt);
    // The mode changes only when it is the custom one; a user who has another background selected
    // keeps it.
    if (prefs.backgroundMode() == BackgroundMode::custom)
        prefs.setBackgroundMode(BackgroundMode::live);
}

// Writes the whole list each time, so one successful call also covers every change that failed to
// be written before. m_unsaved holds the outcome for saveProblem() and stop().
bool CustomWallpaperStore::save()
{
    QJsonArray array;
    for (const CustomWallpaper& wallpaper : std::as_const(m_wallpapers))
        array.append(wallpaper.toJson());
    const bool written = writeAtomically(libraryPath(), QJsonDocument(array).toJson(QJsonDocument::Compact));
    const bool wasUnsaved = m_unsaved;
    m_unsaved = !written;
    if (written) {
        m_unstored.clear();
        m_saveRetry.reset();
    } else if (!m_saveRetry) {
        // The change stays in memory and goes to the disk once it allows.
        m_saveRetry = m_services.scheduler.singleShot(std::chrono::milliseconds(kSaveRetryMs), [this] {
            // The spent handle is dropped first: save() arms a timer only when m_saveRetry is
            // empty, so keeping it would end the retries after the first.
            m_saveRetry.reset();
            if (m_unsaved)
                save();
        });
    }
    if (!written && !wasUnsaved)
        qCInfo(lcCustomWallpapers) << "cannot write" << libraryPath() << "; trying again every" << kSaveRetryMs / 1000
                                   << "s";
    // Raised only when the state flips, so repeated failures do not notify again.
    if (wasUnsaved != m_unsaved)
        Q_EMIT saveProblemChanged();
    return written;
}

QString CustomWallpaperStore::saveProblem() const
{
    if (!m_unsaved)
        return QString();
    return QStringLiteral("Kivo couldn't save your list of wallpapers; the disk may be full or read-only. It keeps "
                          "trying, but changes made until then are lost if Kivo quits first.");
}

QByteArray CustomWallpaperStore::pageFor(const CustomWallpaper& wallpaper)
{
    // The file name goes into the markup unescaped, which relies on the library's form:
    // hexadecimal digits, hyphens, a dot and a plain extension. It is a relative address, so the
    // page must lie in the same folder as the drawing.
    return QByteArrayLiteral("<!doctype html><html><head><meta charset=\"utf-8\">\n"
                             "<style>html,body{margin:0;height:100%;overflow:hidden;background:#05060c}\n"
                             "img{display:block;width:100vw;height:100vh;object-fit:cover}</style></head>\n"
                             "<body><img src=\"")
        + wallpaper.fileName.toUtf8() + QByteArrayLiteral("\" alt=\"\"></body></html>");
}

void CustomWallpaperStore::writePage(const CustomWallpaper& wallpaper)
{
    writeAtomically(pathOf(wallpaper.pageName()), pageFor(wallpaper));
}

// All checks run on the bytes held in memory, and nothing is written until they pass. After that
// the order is file, page, list, library, still, so a record is not added unless its file was
// written.
CustomWallpaperStore::ImportResult CustomWallpaperStore::importFile(const QString& sourcePath)
{
    const QFileInfo source(sourcePath);
    // A pipe or a device has no end to read to; only plain files come in.
    RegularFile::Problem problem = RegularFile::Problem::None;
    const auto bytes = RegularFile::read(sourcePath, kMaxBytes, &problem);
    switch (problem) {
    case RegularFile::Problem::NotRegular:
        return {std::nullopt, ImportError::copyFailed};
    case RegularFile::Problem::TooLarge:
        return {std::nullopt, ImportError::tooBig};
    case RegularFile::Problem::Unreadable:
        return {std::nullopt, ImportError::unreadable};
    // A missing file goes on without bytes and is refused below, as notSVG or notImage depending
    // on its extension.
    case RegularFile::Problem::Missing:
    case RegularFile::Problem::None:
        break;
    }

    // The extension alone decides which checks apply: a PNG named "x.svg" is tested as a drawing
    // and refused.
    const QString extension = source.suffix().toLower();
    const bool svg = extension == QLatin1String("svg");
    if (svg) {
        if (!bytes || !looksLikeSvg(*bytes))
            return {std::nullopt, ImportError::notSVG};
        // Not well-formed, nested past reason, built on entities or made of
        // too many elements: the drawing would never show, so it is refused
        // with the reason now.
        bool tooLarge = false;
        if (!SvgTree::parse(*bytes, &tooLarge).root())
            return {std::nullopt, tooLarge ? ImportError::tooLargeToShow : ImportError::unreadable};
    } else {
        const ImageCheck check = bytes ? checkImage(*bytes) : ImageCheck::noPicture;
        if (check == ImageCheck::tooLarge)
            return {std::nullopt, ImportError::tooLargeToShow};
        if (check == ImageCheck::damaged)
            return {std::nullopt, ImportError::unreadable};
        // The separate decoder is asked only when Qt does not recognise the format at all. Without
        // bytes or without that decoder the condition holds and the file is refused, so the bytes
        // are present from here on.
        if (check == ImageCheck::noPicture
            && !(bytes && m_services.heif && !m_services.heif->decode(*bytes, QSize(256, 256)).isNull()))
            return {std::nullopt, ImportError::notImage};
    }

    CustomWallpaper wallpaper;
    wallpaper.id = DateCoding::uuidString(QUuid::createUuid());
    QString stored = svg ? QStringLiteral("svg") : extension;
    // An extension the library could not read back (odd characters, very
    // long) is kept as "png", like a file without one.
    if (!CustomWallpaper::isLibraryFileName(wallpaper.id + QLatin1Char('.') + stored, wallpaper.id))
        stored = QStringLiteral("png");
    wallpaper.fileName = wallpaper.id + QLatin1Char('.') + stored;
    if (!writeAtomically(pathOf(wallpaper.fileName), *bytes))
        return {std::nullopt, ImportError::copyFailed};

    wallpaper.name = CustomWallpaper::displayName(source.fileName());
    wallpaper.kind = svg ? CustomWallpaper::Kind::svg : CustomWallpaper::Kind::image;
    wallpaper.added = m_services.clock.now();
    if (svg)
        writePage(wallpaper);
    // Newest first; this order is also the one saved.
    m_wallpapers.prepend(wallpaper);
    // Has to come before save(), which empties m_unstored on success. Added afterwards, the id
    // would stay listed although its record is on the disk, and stop() could later delete its
    // files after a failed save.
    m_unstored.append(wallpaper.id);
    const bool saved = save();
    Q_EMIT wallpapersChanged();
    // Comes after the wallpaper joined the list, since ensureStill ignores ids that find() does
    // not know.
    ensureStill(wallpaper);
    m_services.analytics.track(QStringLiteral("custom_wallpaper_added"),
        {{QStringLiteral("kind"), CustomWallpaper::kindText(wallpaper.kind)}});
    return {wallpaper, std::nullopt, saved};
}

void CustomWallpaperStore::removeFile(const QString& fileName) const
{
    // QFile::remove unlinks a link itself, never what it points to.
    QFile::remove(pathOf(fileName));
}

void CustomWallpaperStore::remove(const CustomWallpaper& wallpaper)
{
    // A record handed in from outside the library gets no say over paths.
    if (CustomWallpaper::isLibraryId(wallpaper.id)) {
        if (CustomWallpaper::isLibraryFileName(wallpaper.fileName, wallpaper.id))
            removeFile(wallpaper.fileName);
        removeFile(wallpaper.pageName());
        removeFile(wallpaper.stillName());
    }
    // Matched by id alone, so a copy whose other fields are out of date still removes the right
    // record.
    m_wallpapers.removeIf([&](const CustomWallpaper& other) { return other.id == wallpaper.id; });
    m_unstored.removeAll(wallpaper.id);
    // A render already under way is not stopped here; stillEnded finds no record for it and
    // deletes its output.
    m_stillQueue.removeAll(wallpaper.id);
    // Dropping the entry also disarms a pending retry, whose callback holds only a weak pointer to
    // it.
    m_retries.remove(wallpaper.id);
    save();
    Q_EMIT wallpapersChanged();

    PreferencesStore& prefs = m_services.prefs;
    // An unset choice never equals an id, so this applies only when the removed wallpaper was the
    // chosen one. The fallback matches forgetMissingChoice().
    if (prefs.customWallpaperID() == wallpaper.id) {
        prefs.setCustomWallpaperID(std::nullopt);
        if (prefs.backgroundMode() == BackgroundMode::custom)
            prefs.setBackgroundMode(BackgroundMode::live);
    }
}

void CustomWallpaperStore::setAnimated(const CustomWallpaper& wallpaper, bool animated)
{
    // The change is made to the store's own record, as the argument may be a copy; an id that is
    // not in the library is ignored.
    auto it = std::find_if(m_wallpapers.begin(), m_wallpapers.end(),
        [&](const CustomWallpaper& other) { return other.id == wallpaper.id; });
    if (it == m_wallpapers.end())
        return;
    it->animated = animated;
    save();
    Q_EMIT wallpapersChanged();
    m_services.analytics.track(QStringLiteral("custom_wallpaper_animate"),
        {{QStringLiteral("on"), animated ? QStringLiteral("yes") : QStringLiteral("no")}});
}

std::optional<CustomWallpaper> CustomWallpaperStore::active(const PreferencesStore& prefs) const
{
    const auto id = prefs.customWallpaperID();
    if (!id)
        return std::nullopt;
    // Returned as a copy, so the caller's value outlives later changes to the list.
    if (const CustomWallpaper* wallpaper = find(*id))
        return *wallpaper;
    return std::nullopt;
}

// The pointer leads into m_wallpapers and is good only until that list next changes; code that
// waits should keep the id and look it up again.
const CustomWallpaper* CustomWallpaperStore::find(const QString& id) const
{
    for (const CustomWallpaper& wallpaper : m_wallpapers) {
        if (wallpaper.id == id)
            return &wallpaper;
    }
    return nullptr;
}

QString CustomWallpaperStore::stillPath(const CustomWallpaper& wallpaper) const
{
    // The argument may not come from the library, so its names are checked before a path is built
    // from them.
    if (!CustomWallpaper::isLibraryFileName(wallpaper.fileName, wallpaper.id))
        return QString();
    const QString path
        = pathOf(wallpaper.kind == CustomWallpaper::Kind::image ? wallpaper.fileName : wallpaper.stillName());
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() ? path : QString();
}

void CustomWallpaperStore::ensureStills()
{
    for (const CustomWallpaper& wallpaper : std::as_const(m_wallpapers))
        ensureStill(wallpaper);
}

void CustomWallpaperStore::ensureStill(const CustomWallpaper& wallpaper)
{
    if (wallpaper.kind != CustomWallpaper::Kind::svg || !find(wallpaper.id))
        return;
    if (m_stillJobId == wallpaper.id || m_stillQueue.contains(wallpaper.id))
        return;
    if (QFileInfo::exists(pathOf(wallpaper.stillName())))
        return;
    // A failed still waits for its retry timer (or has used up its tries).
    if (const auto retry = m_retries.value(wallpaper.id);
        retry && (retry->waiting || retry->failures >= kMaxStillAttempts))
        return;
    // Reached only by an SVG in the library that has no still, is neither queued nor rendering,
    // and has tries left with no pause running.
    m_stillQueue.append(wallpaper.id);
    startNextStill();
}

void CustomWallpaperStore::startNextStill()
{
    // A job in m_stillJob acts as the lock that keeps rendering to one at a time. Without a
    // factory the ids just stay queued.
    if (m_stillJob || m_stillQueue.isEmpty() || !m_services.stills)
        return;
    const QString id = m_stillQueue.takeFirst();
    const CustomWallpaper* wallpaper = find(id);
    if (!wallpaper) {
        startNextStill();
        return;
    }
    m_stillJobId = id;
    // The callback carries the id and not the pointer, because the list may change while the still
    // renders.
    m_stillJob = m_services.stills(
        pathOf(wallpaper->fileName), pathOf(wallpaper->stillName()), [this, id](bool ok) { stillEnded(id, ok); });
    // Started only once m_stillJob and m_stillJobId are set, so that stillEnded finds them however
    // soon it is called.
    m_stillJob->start();
}

void CustomWallpaperStore::stillEnded(const QString& id, bool ok)
{
    // The renderer is done with its callback by now; drop it after this turn.
    if (m_stillJob)
        m_stillJob.release()->deleteLater();
    m_stillJobId.clear();
    const CustomWallpaper* wallpaper = find(id);
    if (!wallpaper) {
        // Removed while it rendered: its still would be left untracked.
        removeFile(id + QStringLiteral("-still.jpg"));
    } else if (ok) {
        m_retries.remove(id);
        ++m_stillVersions[id];
    } else {
        // For an id with no entry, operator[] inserts an empty pointer, which the next lines fill.
        auto& retry = m_retries[id];
        if (!retry)
            retry = std::make_shared<Retry>();
        ++retry->failures;
        if (retry->failures < kMaxStillAttempts) {
            // The shift doubles the pause: 30 s after the first failure, then 60 s and 120 s. The
            // fourth failure sets no timer, so the id is not tried again in this run unless its
            // entry is removed.
            const auto delay = std::chrono::milliseconds(kRetryDelayMs << (retry->failures - 1));
            // Retry owns the timer, so a strong pointer in the timer's callback could keep both
            // alive. The weak one also turns the callback into a no-op once the entry has been
            // removed.
            std::weak_ptr<Retry> weak = retry;
            retry->waiting = true;
            retry->timer = m_services.scheduler.singleShot(delay, [this, id, weak] {
                const auto held = weak.lock();
                if (!held)
                    return;
                // Cleared before ensureStill, which would otherwise turn the id away as still
                // waiting. The failure count stays, so the next pause is longer.
                held->waiting = false;
                if (const CustomWallpaper* again = find(id))
                    ensureStill(*again);
            });
        }
    }
    ++m_stillsVersion;
    Q_EMIT stillsVersionChanged();
    // The pointer is only tested here, not followed: slots of the signal above may have changed
    // the list it pointed into.
    if (wallpaper && ok)
        Q_EMIT stillReady(id);
    // Runs after success and failure alike, so one bad drawing does not hold up the rest of the
    // queue. If a slot has already started a job, this returns at once.
    startNextStill();
}
