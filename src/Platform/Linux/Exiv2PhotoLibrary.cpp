#include "Platform/Linux/Exiv2PhotoLibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <cmath>
#include <sqlite3.h>

// libexiv2 0.27 hands images out as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace {

const QStringList& imageSuffixes()
{
    static const QStringList list {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("webp"), QStringLiteral("dng")};
    return list;
}

bool isScreenshot(const QString& path)
{
    const QFileInfo info(path);
    return info.fileName().startsWith(QLatin1String("Screenshot"), Qt::CaseInsensitive)
        || info.path().contains(QLatin1String("/Screenshots"), Qt::CaseInsensitive);
}

// "2019:03:04 10:30:00", local time.
std::optional<QDateTime> exifDate(const Exiv2::ExifData& exif, const char* key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(
        QString::fromStdString(it->toString()).trimmed(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

std::optional<double> degrees(const Exiv2::ExifData& exif, const char* valueKey, const char* refKey, char negative)
{
    const auto value = exif.findKey(Exiv2::ExifKey(valueKey));
    const auto ref = exif.findKey(Exiv2::ExifKey(refKey));
    if (value == exif.end() || value->count() < 3)
        return std::nullopt;
    double result = 0;
    double scale = 1;
    for (long i = 0; i < 3; ++i) {
        const Exiv2::Rational part = value->toRational(i);
        if (part.second == 0)
            return std::nullopt;
        result += double(part.first) / double(part.second) / scale;
        scale *= 60;
    }
    if (ref != exif.end() && !ref->toString().empty() && ref->toString()[0] == negative)
        result = -result;
    return std::isfinite(result) ? std::optional<double>(result) : std::nullopt;
}

} // namespace

Exiv2PhotoLibrary::Exiv2PhotoLibrary(const QString& databasePath)
    : m_path(databasePath)
{
}

Exiv2PhotoLibrary::~Exiv2PhotoLibrary()
{
    if (m_db)
        sqlite3_close(m_db);
}

bool Exiv2PhotoLibrary::open()
{
    if (m_db)
        return true;
    QDir().mkpath(QFileInfo(m_path).path());
    if (sqlite3_open(QFile::encodeName(m_path).constData(), &m_db) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_exec(m_db,
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS photos (path TEXT PRIMARY KEY, size INTEGER, modified INTEGER, created INTEGER,"
        " latitude REAL, longitude REAL, favourite INTEGER, screenshot INTEGER);"
        "CREATE INDEX IF NOT EXISTS photos_created ON photos (created);",
        nullptr, nullptr, nullptr);
    return true;
}

std::optional<PhotoLibrary::Asset> Exiv2PhotoLibrary::read(const QString& path)
{
    Asset asset;
    asset.id = path;
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        if (!image.get())
            return std::nullopt;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        asset.created = exifDate(exif, "Exif.Photo.DateTimeOriginal");
        if (!asset.created)
            asset.created = exifDate(exif, "Exif.Image.DateTime");
        const auto latitude = degrees(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", 'S');
        const auto longitude = degrees(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", 'W');
        if (latitude && longitude && std::abs(*latitude) <= 90 && std::abs(*longitude) <= 180)
            asset.location = GeoCoordinate {*latitude, *longitude};
        const Exiv2::XmpData& xmp = image->xmpData();
        const auto rating = xmp.findKey(Exiv2::XmpKey("Xmp.xmp.Rating"));
        asset.favourite = rating != xmp.end() && rating->toLong() >= 5;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return asset;
}

void Exiv2PhotoLibrary::update(const QStringList& folders)
{
    QMutexLocker locker(&m_lock);
    if (!open())
        return;
    // What the index holds now: path -> (size, modified).
    QHash<QString, std::pair<qint64, qint64>> known;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(m_db, "SELECT path, size, modified FROM photos", -1, &select, nullptr);
    while (select && sqlite3_step(select) == SQLITE_ROW) {
        known.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0))),
            {sqlite3_column_int64(select, 1), sqlite3_column_int64(select, 2)});
    }
    sqlite3_finalize(select);

    sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(m_db,
        "INSERT OR REPLACE INTO photos (path, size, modified, created, latitude, longitude, favourite, screenshot)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        -1, &insert, nullptr);
    QSet<QString> seen;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info = it.fileInfo();
            if (!imageSuffixes().contains(info.suffix().toLower()))
                continue;
            seen.insert(path);
            const std::pair<qint64, qint64> stamp {info.size(), info.lastModified().toMSecsSinceEpoch()};
            if (known.value(path, {-1, -1}) == stamp)
                continue;
            const auto asset = read(path);
            const QByteArray utf8 = path.toUtf8();
            sqlite3_reset(insert);
            sqlite3_bind_text(insert, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, stamp.first);
            sqlite3_bind_int64(insert, 3, stamp.second);
            // An unreadable file stays in the index without a date, so it is
            // not read again until it changes.
            if (asset && asset->created)
                sqlite3_bind_int64(insert, 4, asset->created->toSecsSinceEpoch());
            else
                sqlite3_bind_null(insert, 4);
            if (asset && asset->location) {
                sqlite3_bind_double(insert, 5, asset->location->latitude);
                sqlite3_bind_double(insert, 6, asset->location->longitude);
            } else {
                sqlite3_bind_null(insert, 5);
                sqlite3_bind_null(insert, 6);
            }
            sqlite3_bind_int(insert, 7, asset && asset->favourite ? 1 : 0);
            sqlite3_bind_int(insert, 8, isScreenshot(path) ? 1 : 0);
            sqlite3_step(insert);
        }
    }
    sqlite3_finalize(insert);
    sqlite3_stmt* remove = nullptr;
    sqlite3_prepare_v2(m_db, "DELETE FROM photos WHERE path = ?", -1, &remove, nullptr);
    for (auto it = known.constBegin(); it != known.constEnd(); ++it) {
        if (seen.contains(it.key()))
            continue;
        const QByteArray utf8 = it.key().toUtf8();
        sqlite3_reset(remove);
        sqlite3_bind_text(remove, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_step(remove);
    }
    sqlite3_finalize(remove);
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
}

QList<PhotoLibrary::Asset> Exiv2PhotoLibrary::assets(const QDateTime& start, const QDateTime& end, int limit) const
{
    QMutexLocker locker(&m_lock);
    QList<Asset> list;
    if (!const_cast<Exiv2PhotoLibrary*>(this)->open())
        return list;
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(m_db,
        "SELECT path, created, latitude, longitude, favourite FROM photos"
        " WHERE created >= ? AND created < ? AND screenshot = 0 ORDER BY path LIMIT ?",
        -1, &query, nullptr);
    if (!query)
        return list;
    sqlite3_bind_int64(query, 1, start.toSecsSinceEpoch());
    sqlite3_bind_int64(query, 2, end.toSecsSinceEpoch());
    sqlite3_bind_int(query, 3, limit);
    while (sqlite3_step(query) == SQLITE_ROW) {
        Asset asset;
        asset.id = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
        asset.created = QDateTime::fromSecsSinceEpoch(sqlite3_column_int64(query, 1));
        if (sqlite3_column_type(query, 2) != SQLITE_NULL)
            asset.location = GeoCoordinate {sqlite3_column_double(query, 2), sqlite3_column_double(query, 3)};
        asset.favourite = sqlite3_column_int(query, 4) != 0;
        list.append(asset);
    }
    sqlite3_finalize(query);
    return list;
}
