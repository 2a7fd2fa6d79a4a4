#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One wallpaper the user imported: an SVG drawing (which may animate) or an
// ordinary image, kept in the wallpaper folder under files named after its
// id. Records come back from "library.json", a file anybody can edit, so
// decoding checks that the id has the library's own form and that the file
// name is that id with a plain extension: nothing read from the file can
// name a path outside the folder.
struct CustomWallpaper {
    enum class Kind { svg, image };

    QString id; // upper-case UUID text
    QString name;
    QString fileName; // "<id>.<ext>"
    Kind kind = Kind::image;
    QDateTime added;
    // Absent until the user first switches animation for this wallpaper.
    std::optional<bool> animated;

    bool operator==(const CustomWallpaper&) const = default;

    QString pageName() const { return id + QStringLiteral(".html"); }
    QString stillName() const { return id + QStringLiteral("-still.jpg"); }

    QJsonObject toJson() const;
    // Nothing when a required key is missing or mistyped, the kind is
    // unknown, or the id or file name is not of the library's own form.
    static std::optional<CustomWallpaper> fromJson(const QJsonObject& object);
    // The records of a library file, in file order: nothing when the bytes
    // are no JSON list; otherwise each element decoded on its own (a bad
    // one dropped, the rest kept).
    static std::optional<QList<CustomWallpaper>> listFromJson(const QByteArray& bytes);

    // Upper-case hexadecimal UUID text with hyphens, as import makes them.
    static bool isLibraryId(const QString& id);
    // A file name the library could have written for this id: the id, a dot
    // and one to eight lower-case letters or digits.
    static bool isLibraryFileName(const QString& fileName, const QString& id);
    // The display name for a source file name: "-" and "_" become spaces,
    // each word is capitalised, and the AI prompt's own file name or an
    // empty stem gives "My wallpaper" (capitalised like the rest).
    static QString displayName(const QString& sourceFileName);

    static QString kindText(Kind kind);
};
