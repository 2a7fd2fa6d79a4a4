/*
 * Turns wallpaper records into JSON and back, and defines the form their ids and file names must
 * have. The bytes of a library file enter at listFromJson, which hands each array element to
 * fromJson; that checks the value types first and the id and file name near the end. toJson writes
 * the same keys and kind texts that fromJson reads, so the two must change together.
 */
#include "Features/CustomWallpapers/CustomWallpaper.h"

#include "Core/DateCoding.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>

QString CustomWallpaper::kindText(Kind kind)
{
    return kind == Kind::svg ? QStringLiteral("svg") : QStringLiteral("image");
}

QJsonObject CustomWallpaper::toJson() const
{
    QJsonObject object {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("fileName"), fileName},
        {QStringLiteral("kind"), kindText(kind)},
        {QStringLiteral("added"), DateCoding::toReferenceSeconds(added)},
    };
    // The key is left out while the user has made no choice, so reading the record back gives an
    // empty optional and not false.
    if (animated)
        object.insert(QStringLiteral("animated"), *animated);
    return object;
}

std::optional<CustomWallpaper> CustomWallpaper::fromJson(const QJsonObject& object)
{
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue fileName = object.value(QStringLiteral("fileName"));
    const QJsonValue kind = object.value(QStringLiteral("kind"));
    const QJsonValue added = object.value(QStringLiteral("added"));
    // A missing key gives an undefined value, which fails these type tests just as a value of the
    // wrong type does.
    if (!id.isString() || !name.isString() || !fileName.isString() || !kind.isString() || !added.isDouble())
        return std::nullopt;
    CustomWallpaper wallpaper;
    wallpaper.id = id.toString();
    wallpaper.name = name.toString();
    wallpaper.fileName = fileName.toString();
    if (kind.toString() == QLatin1String("svg"))
        wallpaper.kind = Kind::svg;
    else if (kind.toString() == QLatin1String("image"))
        wallpaper.kind = Kind::image;
    else
        return std::nullopt;
    wallpaper.added = DateCoding::fromReferenceSeconds(added.toDouble());
    if (!wallpaper.added.isValid())
        return std::nullopt;
    const QJsonValue animated = object.value(QStringLiteral("animated"));
    // Only an absent key means "no choice yet"; a JSON null is neither a bool nor undefined, so it
    // refuses the record.
    if (animated.isBool())
        wallpaper.animated = animated.toBool();
    else if (!animated.isUndefined())
        return std::nullopt;
    // The id and the file name become paths when the wallpaper is shown or
    // removed: anything but the library's own forms is refused here.
    if (!isLibraryId(wallpaper.id) || !isLibraryFileName(wallpaper.fileName, wallpaper.id))
        return std::nullopt;
    if (wallpaper.kind == Kind::svg && !wallpaper.fileName.endsWith(QLatin1String(".svg")))
        return std::nullopt;
    return wallpaper;
}

std::optional<QList<CustomWallpaper>> CustomWallpaper::listFromJson(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isArray())
        return std::nullopt;
    QList<CustomWallpaper> wallpapers;
    for (const QJsonValue& value : document.array()) {
        // One damaged record costs that record alone.
        if (const auto wallpaper = fromJson(value.toObject()))
            wallpapers.append(*wallpaper);
    }
    return wallpapers;
}

bool CustomWallpaper::isLibraryId(const QString& id)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return form.match(id).hasMatch();
}

bool CustomWallpaper::isLibraryFileName(const QString& fileName, const QString& id)
{
    static const QRegularExpression extension(QStringLiteral("^[a-z0-9]{1,8}$"));
    if (!isLibraryId(id) || !fileName.startsWith(id + QLatin1Char('.')))
        return false;
    // With the id and dot cut off, "<id>.png" leaves "png" and passes, while "<id>.tar.gz" leaves
    // "tar.gz" and fails on the dot, and "<id>." leaves nothing and fails on the length.
    return extension.match(fileName.mid(id.size() + 1)).hasMatch();
}

QString CustomWallpaper::displayName(const QString& sourceFileName)
{
    QString stem = QFileInfo(sourceFileName).completeBaseName();
    stem.replace(QLatin1Char('-'), QLatin1Char(' '));
    stem.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Tested after the replacements, so "kivo-wallpaper.svg" and "Kivo_Wallpaper.svg" both match
    // here.
    if (stem.isEmpty() || stem.toLower() == QLatin1String("kivo wallpaper"))
        stem = QStringLiteral("My wallpaper");
    // Word by word, without a locale: the first letter up, the rest down.
    QString result;
    result.reserve(stem.size());
    bool wordStart = true;
    for (const QChar c : std::as_const(stem)) {
        if (c.isSpace()) {
            wordStart = true;
            result.append(c);
            continue;
        }
        // Only white space starts a new word: "sunset_OVER-sea.png" becomes "Sunset Over Sea", but
        // "my.photo.png" becomes "My.photo".
        result.append(wordStart ? c.toUpper() : c.toLower());
        wordStart = false;
    }
    return result;
}
