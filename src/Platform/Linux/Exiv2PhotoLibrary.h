#pragma once

#include "Platform/PhotoLibrary.h"

#include <QMutex>
#include <QString>

struct sqlite3;

// The photo index: a small SQLite file (path, size, modification time,
// capture date, place, favourite) kept in the cache folder, filled from the
// files' EXIF and XMP data through libexiv2. The capture date is the EXIF
// original date (else the image date) in local time; the place the EXIF GPS
// position; a favourite is a photo rated five stars (XMP rating). Files
// named or filed as screenshots are left out. Formats libexiv2 cannot read
// (HEIC in this build) are skipped.
class Exiv2PhotoLibrary : public PhotoLibrary
{
public:
    explicit Exiv2PhotoLibrary(const QString& databasePath);
    ~Exiv2PhotoLibrary() override;

    void update(const QStringList& folders) override;
    QList<Asset> assets(const QDateTime& start, const QDateTime& end, int limit) const override;

    // One file's facts as the index keeps them; nothing for a file that is
    // not a readable image.
    static std::optional<Asset> read(const QString& path);

private:
    bool open();

    QString m_path;
    mutable QMutex m_lock;
    sqlite3* m_db = nullptr;
};
