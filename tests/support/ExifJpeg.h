#pragma once

#include "Platform/GeoCoordinate.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

// A photo as a camera or a photo manager leaves it: its capture date, and
// its place and a five-star rating when given.
struct ExifPhoto {
    ExifPhoto(const QString& n, const QDateTime& t, bool f = false, std::optional<GeoCoordinate> w = std::nullopt)
        : name(n)
        , taken(t)
        , favourite(f)
        , where(w)
    {
    }

    QString name;
    QDateTime taken;
    bool favourite;
    std::optional<GeoCoordinate> where;
};

// A small picture (a JPEG unless format says otherwise) carrying its
// capture date, and its place and rating when given, written the way a
// camera or a photo manager writes them.
inline void writePhoto(const QString& path, const ExifPhoto& photo, const char* format)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(int(qHash(photo.name) % 360), 160, 200));
    ASSERT_TRUE(image.save(path, format));
    auto file = Exiv2::ImageFactory::open(path.toStdString());
    file->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Photo.DateTimeOriginal"] = photo.taken.toString("yyyy:MM:dd HH:mm:ss").toStdString();
    if (photo.where) {
        const auto dms = [](double degrees) {
            const double value = std::abs(degrees);
            const int d = int(value);
            const int m = int((value - d) * 60);
            const int s = int(std::round(((value - d) * 60 - m) * 60 * 100));
            return QString("%1/1 %2/1 %3/100").arg(d).arg(m).arg(s).toStdString();
        };
        exif["Exif.GPSInfo.GPSLatitudeRef"] = photo.where->latitude < 0 ? "S" : "N";
        exif["Exif.GPSInfo.GPSLatitude"] = dms(photo.where->latitude);
        exif["Exif.GPSInfo.GPSLongitudeRef"] = photo.where->longitude < 0 ? "W" : "E";
        exif["Exif.GPSInfo.GPSLongitude"] = dms(photo.where->longitude);
    }
    file->setExifData(exif);
    if (photo.favourite) {
        Exiv2::XmpData xmp;
        xmp["Xmp.xmp.Rating"] = 5;
        file->setXmpData(xmp);
    }
    file->writeMetadata();
}

inline void writeJpeg(const QString& path, const ExifPhoto& photo)
{
    writePhoto(path, photo, "JPEG");
}
