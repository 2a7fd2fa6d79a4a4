/*
 * Exercises the wallpaper library on real files in temporary folders: importing, listing, saving,
 * removing, and drawing stills of SVG wallpapers. Library holds the store with its preferences,
 * analytics and clock, and makeStore() replaces only the store, so everything on disk and in the
 * preferences lives on as after a restart. Damaged records and files are written into the folder
 * before such a restart, because the store reads its list when it is built. Stills are drawn on a
 * thread pool and must be waited for, while retries follow the rig's clock and happen only when a
 * test advances it.
 */
#include "Features/CustomWallpapers/CustomWallpaperStore.h"
#include "Core/BackgroundJobs.h"
#include "Core/BackgroundMode.h"
#include "Features/CustomWallpapers/CustomWallpaperView.h"
#include "Features/CustomWallpapers/StillRenderer.h"
#include "Features/CustomWallpapers/SvgTree.h"
#include "PipeRescue.h"
#include "Platform/Linux/LibheifDecoder.h"
#include "support/FeatureRig.h"
#include "support/FolderPermissions.h"
#include "support/PngBytes.h"
#include "support/WaitUntil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Well-formed, with the svg tag at the very first byte and a size of its own, so it passes import
// and can be drawn. Other cases are made by changing one thing about it.
const QByteArray kSvg = QByteArrayLiteral(
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 160 100\"><rect width=\"160\" height=\"100\" "
    "fill=\"#2060c0\"/></svg>");

// A library over a temporary data folder, with the real still renderer (on
// the program's pool) or one that only counts.
struct Library {
    explicit Library(bool renderStills = true, const HeifDecoder* heifDecoder = nullptr)
        : heif(heifDecoder)
    {
        // Analytics must run before the first import, since tests read the events that imports
        // send.
        rig.analytics.start();
        makeStore(renderStills);
    }

    // Stills still being drawn write into the folder: let them finish first.
    ~Library() { BackgroundJobs::pool().waitForDone(); }

    // Called again, this is a restart. The old store is gone before the new one reads the folder,
    // so the two never work on it together. With renderStills off the factory stays empty: no
    // renderer is made, and stillsStarted does not move.
    void makeStore(bool renderStills = true)
    {
        store.reset();
        CustomWallpaperStore::StillRendererFactory factory;
        if (renderStills) {
            // The count goes up when a still is begun, not when it is finished, so a test can see
            // how many were started even if they fail. The callback uses this Library, which
            // therefore has to outlive the store.
            factory = [this](const QString& svg, const QString& output, std::function<void(bool)> done) {
                ++stillsStarted;
                return std::make_unique<StillRenderer>(svg, output, std::move(done), BackgroundJobs::pool());
            };
        }
        store = std::make_unique<CustomWallpaperStore>(
            folder(), CustomWallpaperStore::Services {rig.prefs, rig.analytics, rig.clock, rig.clock, factory, heif});
    }

    // The path is only named here. A test that puts files in it before the store has done so must
    // create the folder first.
    QString folder() const { return root.path() + QStringLiteral("/Zelt/Wallpapers"); }

    // Sources lie in a folder of their own, so an import really has to copy, and the library
    // folder holds only what the store put there. A second source of the same name replaces the
    // first.
    QString source(const QString& name, const QByteArray& bytes)
    {
        const QString path = sources.path() + QLatin1Char('/') + name;
        QFile file(path);
        // An EXPECT, because ASSERT returns without a value and cannot stand in a function that
        // returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A missing file and one that does not parse both give an empty array, so a size of zero does
    // not tell them apart.
    QJsonArray libraryJson() const
    {
        QFile file(store->libraryPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).array();
    }

    // The running store does not notice this file; it takes effect with the next makeStore().
    void writeLibrary(const QJsonArray& array)
    {
        QDir().mkpath(folder());
        QFile file(folder() + QStringLiteral("/library.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(array).toJson());
    }

    bool waitForStills()
    {
        return waitUntil([this] { return !store->isRenderingStill(currentJob()) && store->queuedStills() == 0; });
    }
    QString currentJob() const
    {
        for (const CustomWallpaper& w : store->wallpapers()) {
            if (store->isRenderingStill(w.id))
                return w.id;
        }
        return QString();
    }

    const HeifDecoder* heif;
    QTemporaryDir root;
    QTemporaryDir sources;
    FeatureRig rig;
    int stillsStarted = 0;
    // Last, so that it is destroyed first: it works with the preferences, the clock and the folder
    // above. The decoder stands first because the constructor already builds a store with it.
    std::unique_ptr<CustomWallpaperStore> store;
};

// A record that is valid in form as long as the id and file name are; tests spoil one part of it
// at a time. The time is a number with a fraction, not a text.
QJsonObject record(const QString& id, const QString& fileName, const QString& kind = QStringLiteral("image"))
{
    return QJsonObject {{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("Kept")},
        {QStringLiteral("fileName"), fileName}, {QStringLiteral("kind"), kind}, {QStringLiteral("added"), 1000.5}};
}

// An upper-case UUID, the form the library accepts as an id. Its case matters where a record
// repeats it in lower case.
const QString kGoodId = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");

} // namespace

// The bytes of a picture in one of Qt's formats; empty when the program
// has no writer for it.
QByteArray encoded(const char* format)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so it is passed. Without a writer save()
    // fails and the bytes stay empty, which callers take as the sign of a missing plugin.
    image.save(&buffer, format);
    return bytes;
}

// A PNG file whose header announces width x height grey pixels, with
// only the first row of them.
QByteArray hugePng(quint32 width, quint32 height)
{
    // PNG stores its numbers with the highest byte first, whatever the machine does.
    const auto bigEndian = [](quint32 value) {
        const quint32 swapped = qToBigEndian(value);
        return QByteArray(reinterpret_cast<const char*>(&swapped), 4);
    };
    // A chunk is the length of its data, the type, the data and a checksum. The checksum covers
    // type and data but not the length; were it wrong, the file would be refused as damaged and
    // not for its size.
    const auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        quint32 crc = 0xffffffff;
        for (const char byte : type + data) {
            crc ^= quint8(byte);
            // The bracket is all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is mixed in only for a set bit, without a branch. Starting from all ones
            // and inverting at the end belongs to the CRC that PNG prescribes.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return bigEndian(quint32(data.size())) + type + data + bigEndian(~crc);
    };
    // The length is given because the text contains zero bytes, and the constructor would
    // otherwise stop at the first of them.
    const QByteArray header = bigEndian(width) + bigEndian(height) + QByteArray("\x08\x00\x00\x00\x00", 5);
    // qCompress gives a zlib stream behind four bytes of length.
    const QByteArray row = qCompress(QByteArray(1, '\0') + QByteArray(int(width), '\x80')).mid(4);
    // For 50000 by 50000 the header promises 2.5 billion pixels, while the file itself stays
    // small. It therefore passes the limit on bytes and must be caught by its announced size,
    // before memory is set aside for it.
    return QByteArrayLiteral("\x89PNG\r\n\x1a\n") + chunk("IHDR", header) + chunk("IDAT", row) + chunk("IEND", {});
}

// Every kind of file, and the ones refused, with what the library keeps.
TEST(CustomWallpaperStoreTest, ImportsEachKindAndRefusesWhatItCannotShow)
{
    using Error = CustomWallpaperStore::ImportError;
    // The svg tag comes only after 5000 spaces. The file is refused as no SVG, so the tag is
    // looked for near the start and not through the whole file.
    QByteArray lateTag(5000, ' ');
    lateTag += kSvg;
    // Both tags change together, so that the document stays well-formed and only the case of the
    // tag is tried.
    QByteArray upperTag = kSvg;
    upperTag.replace("<svg", "<SVG").replace("</svg>", "</SVG>");
    // Ten levels of entities, each ten of the one below.
    const QByteArray laughs = QByteArrayLiteral(R"(<?xml version="1.0"?>
<!DOCTYPE svg [<!ENTITY a "lol"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
<!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;"><!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">]>
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><text>&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;</text></svg>)");
    const QByteArray png = pngBytes(64, 64, Qt::blue);
    // As many rectangles as elements are allowed, and the svg element itself makes one too many.
    const QByteArray crowd = QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\">")
        + QByteArrayLiteral("<rect/>").repeated(SvgTree::kMaxElements) + "</svg>";
    // When an error is given, the kind, extension and name are not looked at.
    struct Case {
        const char* fileName;
        QByteArray bytes;
        std::optional<Error> error;
        CustomWallpaper::Kind kind;
        const char* extension;
        const char* name;
    };
    // Names come from the file name without its ending: separators become spaces and each word
    // gets a capital, so "sunset_glow-2" turns into "Sunset Glow 2". Where no usable name is left,
    // as with ".svg", it is "My Wallpaper". The extension follows the contents, so "photo" without
    // any is kept as png. The picture cut to two thirds still has a good header, hence unreadable
    // and not notImage.
    QList<Case> cases {
        {"sunset_glow-2.png", pngBytes(40, 30), std::nullopt, CustomWallpaper::Kind::image, "png", "Sunset Glow 2"},
        {"kivo-wallpaper.svg", kSvg, std::nullopt, CustomWallpaper::Kind::svg, "svg", "My Wallpaper"},
        {"LOUD.SVG", kSvg, std::nullopt, CustomWallpaper::Kind::svg, "svg", "Loud"},
        {"shout.svg", upperTag, std::nullopt, CustomWallpaper::Kind::svg, "svg", "Shout"},
        {"photo", pngBytes(8, 8), std::nullopt, CustomWallpaper::Kind::image, "png", "Photo"},
        {".svg", kSvg, std::nullopt, CustomWallpaper::Kind::svg, "svg", "My Wallpaper"},
        {"late.svg", lateTag, Error::notSVG, {}, "", ""},
        {"fake.svg", pngBytes(8, 8), Error::notSVG, {}, "", ""},
        {"notes.png", QByteArrayLiteral("plain words, no picture"), Error::notImage, {}, "", ""},
        {"missing.png", QByteArray(), Error::notImage, {}, "", ""},
        {"giant.png", hugePng(50000, 50000), Error::tooLargeToShow, {}, "", ""},
        {"cut.png", png.left(png.size() * 2 / 3), Error::unreadable, {}, "", ""},
        {"laughs.svg", laughs, Error::unreadable, {}, "", ""},
        {"crowd.svg", crowd, Error::tooLargeToShow, {}, "", ""},
        {"unclosed.svg", QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect"), Error::unreadable, {},
            "", ""},
        {"Beach.JPG", encoded("JPG"), std::nullopt, CustomWallpaper::Kind::image, "jpg", "Beach"},
    };
    // WebP where Qt's image plugins are installed (scripts/setup adds them).
    if (const QByteArray webp = encoded("WEBP"); !webp.isEmpty())
        cases.append({"dunes.webp", webp, std::nullopt, CustomWallpaper::Kind::image, "webp", "Dunes"});
    else
        ADD_FAILURE() << "no WebP support: install qt6-image-formats-plugins";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        // A fresh library for each case lets the folder be checked as a whole, and without a
        // renderer no still can turn up in it.
        Library library(false);
        // This one file is never written, so the path leads to nothing; an empty file would be
        // another case.
        const QString path = QStringLiteral("missing.png") == QLatin1String(c.fileName)
            ? library.sources.path() + QStringLiteral("/missing.png")
            : library.source(QString::fromLatin1(c.fileName), c.bytes);
        const auto result = library.store->importFile(path);
        if (c.error) {
            EXPECT_EQ(result.error, c.error);
            EXPECT_TRUE(library.store->wallpapers().isEmpty());
            // Nothing is left behind by a failed import.
            EXPECT_TRUE(QDir(library.folder()).entryList(QDir::Files).isEmpty());
            continue;
        }
        ASSERT_TRUE(result.wallpaper);
        const CustomWallpaper& wallpaper = *result.wallpaper;
        EXPECT_EQ(wallpaper.kind, c.kind);
        EXPECT_EQ(wallpaper.name, QString::fromLatin1(c.name));
        EXPECT_TRUE(CustomWallpaper::isLibraryId(wallpaper.id));
        // The copy is named after the new id and never after the source, so imports cannot
        // overwrite each other and no foreign name reaches the folder.
        EXPECT_EQ(wallpaper.fileName, wallpaper.id + QLatin1Char('.') + QLatin1String(c.extension));
        EXPECT_FALSE(wallpaper.animated);
        QFile copy(library.folder() + QLatin1Char('/') + wallpaper.fileName);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        // The copy is the source byte for byte; nothing is converted on the way in.
        EXPECT_EQ(copy.readAll(), c.bytes);
        // Only an SVG gets a page beside its copy; a picture has none.
        EXPECT_EQ(QFile::exists(library.folder() + QLatin1Char('/') + wallpaper.pageName()),
            c.kind == CustomWallpaper::Kind::svg);
        EXPECT_EQ(library.store->wallpapers().first(), wallpaper);
        EXPECT_EQ(library.rig.analyticsClient.events.last().name, QStringLiteral("custom_wallpaper_added"));
    }
}

// HEIC photos come in through libheif, and are shown decoded to the screen.
TEST(CustomWallpaperStoreTest, ImportsHeicPhotos)
{
    // The variable has to name the source folder; without it the open fails and the test stops
    // here.
    QFile fixture(qEnvironmentVariable("KIVO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/wallpapers/meadow.heic"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray heic = fixture.readAll();

    // With no decoder the very same file is refused, so it is the decoder that makes the
    // difference.
    Library without(false);
    EXPECT_EQ(without.store->importFile(without.source(QStringLiteral("meadow.heic"), heic)).error,
        CustomWallpaperStore::ImportError::notImage);

    // Declared before the library that holds a pointer to it, so it is destroyed later.
    const LibheifDecoder decoder;
    Library library(false, &decoder);
    const auto wallpaper = library.store->importFile(library.source(QStringLiteral("meadow.heic"), heic)).wallpaper;
    ASSERT_TRUE(wallpaper);
    EXPECT_EQ(wallpaper->kind, CustomWallpaper::Kind::image);
    EXPECT_TRUE(wallpaper->fileName.endsWith(QLatin1String(".heic")));
    const QImage shown
        = CustomWallpaperView::loadCovering(library.store->stillPath(*wallpaper), QSize(48, 48), &decoder);
    // To cover a square of 48 by 48 the picture is scaled until its shorter side fits. At three to
    // two that gives 72 by 48, and the part sticking out is not cut off.
    ASSERT_EQ(shown.size(), QSize(72, 48));
    const QColor centre = shown.pixelColor(36, 24);
    // Limits and not an exact colour, because the photo's compression is lossy.
    EXPECT_GT(centre.green(), 150);
    EXPECT_LT(centre.red(), 80);
    // A file named .heic that is something else is still refused.
    EXPECT_EQ(library.store->importFile(library.source(QStringLiteral("fake.heic"), QByteArray(64, 'x'))).error,
        CustomWallpaperStore::ImportError::notImage);
}

TEST(CustomWallpaperStoreTest, SizeLimitIsCheckedBeforeTheType)
{
    Library library(false);
    // Padded with spaces inside the element: still an SVG of exactly the limit.
    QByteArray atLimit = kSvg;
    // The padding is the limit less the drawing's own length, which makes the file exactly
    // kMaxBytes long. It goes in before the rectangle so that the svg tag stays at the start,
    // where it is looked for.
    atLimit.insert(atLimit.indexOf("<rect"), QByteArray(CustomWallpaperStore::kMaxBytes - kSvg.size(), ' '));
    ASSERT_EQ(atLimit.size(), CustomWallpaperStore::kMaxBytes);
    EXPECT_TRUE(library.store->importFile(library.source(QStringLiteral("big.svg"), atLimit)).wallpaper);
    // These bytes are no SVG either, so the answer tooBig shows that the size was judged first.
    const QByteArray over(CustomWallpaperStore::kMaxBytes + 1, 'x');
    EXPECT_EQ(library.store->importFile(library.source(QStringLiteral("huge.svg"), over)).error,
        CustomWallpaperStore::ImportError::tooBig);
}

// A pipe or a device would be read without end: refused at once.
TEST(CustomWallpaperStoreTest, RefusesFilesWithoutAnEnd)
{
    Library library(false);
    const QString fifo = library.sources.path() + QStringLiteral("/pipe.svg");
    // Nobody ever writes to this pipe, so a plain open for reading would block the program.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // The device reports no size yet yields bytes forever, so a check of the file's size alone
    // would let it through.
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(library.store->importFile(path).error, CustomWallpaperStore::ImportError::copyFailed);
    }
    EXPECT_TRUE(library.store->wallpapers().isEmpty());

    // Nor does a pipe in place of the library hold the start.
    QFile::remove(library.store->libraryPath());
    {
        PipeRescue rescue(library.store->libraryPath());
        ASSERT_TRUE(rescue.made());
        library.makeStore(false);
        EXPECT_FALSE(rescue.rescued()) << "the library waited on a pipe";
    }
    EXPECT_TRUE(library.store->wallpapers().isEmpty());
}

TEST(CustomWallpaperStoreTest, TheSameFileTwiceGivesTwoWallpapersNewestFirst)
{
    Library library(false);
    const QString path = library.source(QStringLiteral("a.png"), pngBytes(4, 4));
    const auto first = library.store->importFile(path).wallpaper;
    // The two imports get different times, so their order does not hang on a tie.
    library.rig.clock.advance(std::chrono::seconds(5));
    const auto second = library.store->importFile(path).wallpaper;
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->id, second->id);
    ASSERT_EQ(library.store->wallpapers().size(), 2);
    EXPECT_EQ(library.store->wallpapers()[0].id, second->id);

    // The list survives a restart, in the same order, and is written compact.
    library.makeStore(false);
    ASSERT_EQ(library.store->wallpapers().size(), 2);
    // Whole records are compared, so every compared field must come through the file unchanged.
    EXPECT_EQ(library.store->wallpapers()[0], *second);
    EXPECT_EQ(library.store->wallpapers()[1], *first);
    QFile file(library.store->libraryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains('\n'));
}

// One damaged or hostile record costs that record alone; the good ones stay
// and survive the next save.
TEST(CustomWallpaperStoreTest, DamagedAndHostileRecordsAreDroppedOneByOne)
{
    Library library(false);
    // QFile::copy() and link() do not create folders, so this comes first.
    QDir().mkpath(library.folder());
    QFile::copy(library.source(QStringLiteral("g.png"), pngBytes(4, 4)),
        library.folder() + QLatin1Char('/') + kGoodId + QStringLiteral(".png"));
    // A file outside the folder that hostile records point at.
    const QString victim = library.root.path() + QStringLiteral("/victim.png");
    QFile::copy(library.source(QStringLiteral("v.png"), pngBytes(4, 4)), victim);
    // The link has a proper id and name and lies inside the folder; only its target is outside. A
    // check of names alone would accept it.
    const QString linkId = QStringLiteral("11111111-2222-3333-4444-555555555555");
    QFile::link(victim, library.folder() + QLatin1Char('/') + linkId + QStringLiteral(".png"));

    QJsonObject missingKey = record(QStringLiteral("22222222-2222-3333-4444-555555555555"), QString());
    missingKey.remove(QStringLiteral("fileName"));
    QJsonObject wrongType = record(QStringLiteral("33333333-2222-3333-4444-555555555555"), QString());
    wrongType.insert(QStringLiteral("added"), QStringLiteral("yesterday"));
    // Ten entries, of which only the second is good. Others have a path as id, an absolute or
    // climbing file name, the good id again in lower case, a link, an unknown kind, a missing key,
    // a time given as text, and a plain number. The good one stands among them, so reading must go
    // on after a bad entry.
    library.writeLibrary({
        record(QStringLiteral("../victim"), QStringLiteral("../victim.png")),
        record(kGoodId, kGoodId + QStringLiteral(".png")),
        record(QStringLiteral("44444444-2222-3333-4444-555555555555"), victim),
        record(QStringLiteral("55555555-2222-3333-4444-555555555555"), QStringLiteral("../victim.png")),
        record(QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"), kGoodId + QStringLiteral(".png")),
        record(linkId, linkId + QStringLiteral(".png")),
        record(
            QStringLiteral("66666666-2222-3333-4444-555555555555"), QStringLiteral("x.png"), QStringLiteral("video")),
        missingKey,
        wrongType,
        QJsonValue(42),
    });
    library.makeStore(false);
    ASSERT_EQ(library.store->wallpapers().size(), 1);
    EXPECT_EQ(library.store->wallpapers()[0].id, kGoodId);
    EXPECT_EQ(library.store->wallpapers()[0].name, QStringLiteral("Kept"));

    // The import forces a save: two records are written, the good one and the new one, and the
    // dropped ones are not carried along.
    library.store->importFile(library.source(QStringLiteral("new.png"), pngBytes(4, 4)));
    EXPECT_EQ(library.libraryJson().size(), 2);
    EXPECT_TRUE(QFile::exists(victim));
}

// A file that is no list at all is kept aside, not overwritten by the
// next save.
TEST(CustomWallpaperStoreTest, UnreadableLibraryIsKeptAside)
{
    Library library(false);
    QDir().mkpath(library.folder());
    // The text breaks off inside a key, as after an interrupted write, so no record can be taken
    // from it even though the first id is complete.
    QFile file(library.folder() + QStringLiteral("/library.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArrayLiteral("[{\"id\":\"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0\",\"na"));
    file.close();
    library.makeStore(false);
    EXPECT_TRUE(library.store->wallpapers().isEmpty());
    // This save writes a new library.json, which would destroy the old contents had they not been
    // moved away at the start.
    library.store->importFile(library.source(QStringLiteral("n.png"), pngBytes(4, 4)));
    const QStringList aside = QDir(library.folder()).entryList({QStringLiteral("library.json.corrupt-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(library.folder() + QLatin1Char('/') + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old text must still be there to be recovered by hand; an empty file put aside would not
    // do.
    EXPECT_TRUE(kept.readAll().startsWith("[{\"id\""));
    EXPECT_EQ(library.libraryJson().size(), 1);
}

// Removal goes through the record's own files only: a record made up by a
// caller cannot delete anything outside the folder, and a link is removed
// as a link.
TEST(CustomWallpaperStoreTest, RemovalNeverLeavesTheFolder)
{
    Library library(false);
    const QString victim = library.root.path() + QStringLiteral("/victim.png");
    QFile::copy(library.source(QStringLiteral("v.png"), pngBytes(4, 4)), victim);
    // Each pair tries another way out: a climbing id, a proper id with a climbing or an absolute
    // file name, and an absolute path as id. Since files are also named from the id, checking the
    // file name alone would not be enough.
    const struct {
        const char* id;
        QString fileName;
    } hostile[] = {
        {"../victim", QStringLiteral("../victim.png")},
        {"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", QStringLiteral("../victim.png")},
        {"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", victim},
        {"/tmp", victim},
    };
    for (const auto& h : hostile) {
        CustomWallpaper made;
        made.id = QString::fromLatin1(h.id);
        made.fileName = h.fileName;
        library.store->remove(made);
        EXPECT_TRUE(QFile::exists(victim)) << h.id;
    }
    const QString linked = library.folder() + QLatin1Char('/') + kGoodId + QStringLiteral(".png");
    QFile::link(victim, linked);
    CustomWallpaper link;
    link.id = kGoodId;
    link.fileName = kGoodId + QStringLiteral(".png");
    // The record is in no list of the store, yet its file goes: what counts is whether the names
    // stay in the folder, not whether the record is known.
    library.store->remove(link);
    // isSymLink() looks at the link itself, while exists() would follow it to the target, which
    // has to survive.
    EXPECT_FALSE(QFileInfo(linked).isSymLink());
    EXPECT_TRUE(QFile::exists(victim));
}

// A library that cannot be written (here a read-only "library.json") says so,
// keeps the change in memory and writes it once the disk allows. A run that
// ends before then leaves neither the copied file nor a choice of it.
TEST(CustomWallpaperStoreTest, ALibraryThatCannotBeWrittenKeepsTryingAndLeavesNothingBehind)
{
    // Root may write to a read-only file, so mode bits prove nothing there.
    EXPECT_PASSES_WHERE_FOLDER_PERMISSIONS_HOLD([] {
        Library library(false);
        const auto kept = library.store->importFile(library.source(QStringLiteral("kept.png"), pngBytes(4, 4)));
        ASSERT_TRUE(kept.wallpaper && kept.saved);
        EXPECT_TRUE(library.store->saveProblem().isEmpty());
        const QString path = library.store->libraryPath();
        int problems = 0;
        QObject::connect(library.store.get(), &CustomWallpaperStore::saveProblemChanged, [&problems] { ++problems; });

        ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0444), 0);
        const auto first = library.store->importFile(library.source(QStringLiteral("first.png"), pngBytes(4, 4)));
        ASSERT_TRUE(first.wallpaper);
        // The import succeeds all the same: the wallpaper is there to be used, and saved tells
        // that the list on disk does not have it yet.
        EXPECT_FALSE(first.saved);
        EXPECT_FALSE(library.store->saveProblem().isEmpty());
        EXPECT_EQ(problems, 1);
        // Memory is ahead of the disk: two wallpapers are listed, one is written.
        EXPECT_EQ(library.store->wallpapers().size(), 2);
        EXPECT_EQ(library.libraryJson().size(), 1);
        // Still read-only at the next try: nothing changes, and no new word.
        library.rig.clock.advance(std::chrono::milliseconds(CustomWallpaperStore::kSaveRetryMs));
        EXPECT_EQ(library.libraryJson().size(), 1);
        EXPECT_EQ(problems, 1);
        // Writable again: the next try writes it.
        ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0644), 0);
        library.rig.clock.advance(std::chrono::milliseconds(CustomWallpaperStore::kSaveRetryMs));
        EXPECT_EQ(library.libraryJson().size(), 2);
        EXPECT_TRUE(library.store->saveProblem().isEmpty());
        // The end of the problem is signalled too, which makes two in all: one when it began and
        // one when it cleared.
        EXPECT_EQ(problems, 2);

        // Chosen while it could not be written, and the run ends first.
        ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0444), 0);
        const auto lost = library.store->importFile(library.source(QStringLiteral("lost.svg"), kSvg));
        ASSERT_TRUE(lost.wallpaper);
        // Both preferences now depend on a wallpaper that only memory knows, the state a restart
        // could not resolve.
        library.rig.prefs.setCustomWallpaperID(lost.wallpaper->id);
        library.rig.prefs.setBackgroundMode(BackgroundMode::custom);
        // The written list does not name this wallpaper, so stopping deletes its copy and page.
        // Kept, they would lie in the folder with no record leading to them.
        library.store->stop();
        EXPECT_FALSE(QFile::exists(library.folder() + QLatin1Char('/') + lost.wallpaper->fileName));
        EXPECT_FALSE(QFile::exists(library.folder() + QLatin1Char('/') + lost.wallpaper->pageName()));
        // The file is still read-only but can be read, so the next run finds the two saved
        // wallpapers. The choice of the lost one is gone by then, and the background is back to
        // live.
        library.makeStore(false);
        EXPECT_EQ(library.store->wallpapers().size(), 2);
        EXPECT_EQ(library.rig.prefs.customWallpaperID(), std::nullopt);
        EXPECT_EQ(library.rig.prefs.backgroundMode(), BackgroundMode::live);
    });
}

TEST(CustomWallpaperStoreTest, RemovingTheActiveWallpaperFallsBackToLiveOnlyInCustomMode)
{
    // In solid mode the wallpaper is still the chosen one but is not on show, so removing it has
    // to clear the choice without changing what the user sees.
    for (const BackgroundMode mode : {BackgroundMode::custom, BackgroundMode::solid}) {
        SCOPED_TRACE(rawValue(mode).toStdString());
        Library library(false);
        const auto kept = library.store->importFile(library.source(QStringLiteral("k.svg"), kSvg)).wallpaper;
        const auto gone = library.store->importFile(library.source(QStringLiteral("g.svg"), kSvg)).wallpaper;
        ASSERT_TRUE(kept && gone);
        library.rig.prefs.setCustomWallpaperID(gone->id);
        library.rig.prefs.setBackgroundMode(mode);
        // No renderer runs here, so an empty file stands in for the still, to show that removal
        // takes it along with the copy and the page.
        QFile(library.folder() + QLatin1Char('/') + gone->stillName()).open(QIODevice::WriteOnly);

        library.store->remove(*gone);
        EXPECT_EQ(library.store->wallpapers(), QList<CustomWallpaper> {*kept});
        EXPECT_EQ(library.rig.prefs.customWallpaperID(), std::nullopt);
        EXPECT_EQ(library.rig.prefs.backgroundMode(), mode == BackgroundMode::custom ? BackgroundMode::live : mode);
        for (const QString& name : {gone->fileName, gone->pageName(), gone->stillName()})
            EXPECT_FALSE(QFile::exists(library.folder() + QLatin1Char('/') + name)) << name.toStdString();
        EXPECT_TRUE(QFile::exists(library.folder() + QLatin1Char('/') + kept->fileName));
        // The removal is saved at once, and a restart would not bring the wallpaper back.
        EXPECT_EQ(library.libraryJson().size(), 1);
    }
}

TEST(CustomWallpaperStoreTest, AnimationChoiceIsKeptAndUnknownRecordsChangeNothing)
{
    Library library(false);
    const auto svg = library.store->importFile(library.source(QStringLiteral("a.svg"), kSvg)).wallpaper;
    ASSERT_TRUE(svg);
    library.store->setAnimated(*svg, true);
    EXPECT_EQ(library.store->wallpapers()[0].animated, true);
    EXPECT_EQ(library.rig.analyticsClient.events.last(),
        (FakeAnalyticsClient::Event {
            QStringLiteral("custom_wallpaper_animate"), {{QStringLiteral("on"), QStringLiteral("yes")}}}));
    // The new store knows only what was saved, so the choice must have reached the disk without a
    // separate save.
    library.makeStore(false);
    EXPECT_EQ(library.store->wallpapers()[0].animated, true);

    const int events = int(library.rig.analyticsClient.events.size());
    // All but the id is the same as in the known record. Records are matched by id, so nothing
    // changes and no event is sent.
    CustomWallpaper stranger = *svg;
    stranger.id = kGoodId;
    library.store->setAnimated(stranger, false);
    EXPECT_EQ(library.rig.analyticsClient.events.size(), events);
    EXPECT_EQ(library.store->wallpapers()[0].animated, true);

    // An id that no wallpaper has gives no active wallpaper, not the first or the last one.
    library.rig.prefs.setCustomWallpaperID(kGoodId);
    EXPECT_FALSE(library.store->active(library.rig.prefs));
    library.rig.prefs.setCustomWallpaperID(svg->id);
    EXPECT_EQ(library.store->active(library.rig.prefs)->id, svg->id);
}

// At start every missing still is queued and made one at a time.
TEST(CustomWallpaperStoreTest, StillsAreMadeOneAtATime)
{
    // Imported without a renderer, the three have no stills, which leaves all the work for the
    // restarted store.
    Library library(false);
    QStringList ids;
    for (int i = 0; i < 3; ++i)
        ids.append(library.store->importFile(library.source(QStringLiteral("s%1.svg").arg(i), kSvg)).wallpaper->id);
    library.makeStore(true);
    library.store->ensureStills();
    // One is being drawn and two wait, three in all; each that ends lets the next begin.
    EXPECT_EQ(library.stillsStarted, 1);
    EXPECT_EQ(library.store->queuedStills(), 2);
    // stillsVersion() goes up with each finished still of the whole library, stillVersion() only
    // with those of one wallpaper: three here, and one for each below.
    ASSERT_TRUE(waitUntil([&] { return library.stillsStarted == 3 && library.store->stillsVersion() == 3; }));
    for (const CustomWallpaper& wallpaper : library.store->wallpapers()) {
        EXPECT_EQ(library.store->stillVersion(wallpaper.id), 1);
        QImageReader still(library.store->stillPath(wallpaper));
        EXPECT_EQ(still.format(), "jpeg");
        EXPECT_EQ(still.size(), StillRenderer::kSize);
    }
    // A still, once made, is not made again.
    library.store->ensureStills();
    // Starting is counted at once, as the check after the first call shows, so no wait is needed
    // to see that nothing began.
    EXPECT_EQ(library.stillsStarted, 3);
}

// A drawing that cannot be rendered is tried again after a growing pause,
// a few times, instead of at every repaint.
TEST(CustomWallpaperStoreTest, FailedStillsBackOff)
{
    Library library(true);
    // Well-formed, so it comes in, but no drawing the renderer takes.
    const QByteArray broken = QByteArrayLiteral("<SVG><rect width=\"10\"/></SVG>");
    const auto wallpaper = library.store->importFile(library.source(QStringLiteral("broken.svg"), broken)).wallpaper;
    ASSERT_TRUE(wallpaper);
    // The import itself started the first attempt. The overall version rises for a failure too,
    // which makes it the sign that the attempt is over, while the wallpaper's own version stays 0
    // without a still.
    ASSERT_TRUE(waitUntil([&] { return library.store->stillsVersion() == 1; }));
    EXPECT_EQ(library.store->stillVersion(wallpaper->id), 0);
    // Asked during the pause, the store does not start again; this is what a repaint would do.
    library.store->ensureStill(*wallpaper);
    EXPECT_EQ(library.stillsStarted, 1);

    // With a first delay of d, the second attempt comes d after the first failure, the third 2d
    // after the second and the fourth 4d after the third, for as many as are allowed.
    qint64 pause = CustomWallpaperStore::kRetryDelayMs;
    for (int attempt = 2; attempt <= CustomWallpaperStore::kMaxStillAttempts; ++attempt) {
        // One millisecond short of the pause nothing may start; the next millisecond completes it.
        library.rig.clock.advance(std::chrono::milliseconds(pause - 1));
        EXPECT_EQ(library.stillsStarted, attempt - 1);
        library.rig.clock.advance(std::chrono::milliseconds(1));
        EXPECT_EQ(library.stillsStarted, attempt);
        // The next pause begins when this attempt has failed, so the clock must not be moved
        // before that.
        ASSERT_TRUE(waitUntil([&] { return library.store->stillsVersion() == attempt; }));
        pause *= 2;
    }
    // After the last attempt neither time nor a direct request starts another, and the still's
    // path stays empty.
    library.rig.clock.advance(std::chrono::hours(10));
    library.store->ensureStill(*wallpaper);
    EXPECT_EQ(library.stillsStarted, CustomWallpaperStore::kMaxStillAttempts);
    EXPECT_TRUE(library.store->stillPath(*wallpaper).isEmpty());
}

// A still made for a wallpaper removed meanwhile is not left behind.
TEST(CustomWallpaperStoreTest, StillOfARemovedWallpaperIsDeleted)
{
    Library library(true);
    const auto wallpaper = library.store->importFile(library.source(QStringLiteral("r.svg"), kSvg)).wallpaper;
    ASSERT_TRUE(wallpaper);
    // The import has started a still, and the wallpaper is removed before its result is handled.
    // The version rises for it all the same, which tells when the drawing is over and the folder
    // can be checked.
    library.store->remove(*wallpaper);
    ASSERT_TRUE(waitUntil([&] { return library.store->stillsVersion() == 1; }));
    EXPECT_FALSE(QFile::exists(library.folder() + QLatin1Char('/') + wallpaper->stillName()));
}
