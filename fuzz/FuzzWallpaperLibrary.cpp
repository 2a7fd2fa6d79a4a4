// The custom wallpaper library, "library.json": whatever bytes sit there when
// Kivo starts. Every record taken is written back in the library's own form
// and read again unchanged, and its names stay inside the folder.
#include "Features/CustomWallpapers/CustomWallpaper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto records
        = CustomWallpaper::listFromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!records)
        return 0;
    QJsonArray written;
    for (const CustomWallpaper& wallpaper : *records) {
        for (const QString& name : {wallpaper.fileName, wallpaper.pageName(), wallpaper.stillName()}) {
            if (name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
                __builtin_trap();
        }
        written.append(wallpaper.toJson());
    }
    const auto again = CustomWallpaper::listFromJson(QJsonDocument(written).toJson(QJsonDocument::Compact));
    if (!again || *again != *records)
        __builtin_trap();
    return 0;
}
