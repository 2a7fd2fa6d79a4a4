#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>
#include <optional>

// One remembered copy: text, an image (its bytes in a file beside the
// history) or a list of files.
struct ClipItem {
    enum class Kind { text, image, files };

    QUuid id;
    Kind kind = Kind::text;
    QDateTime date; // when it was last copied
    // Text entries: the text (at most 20000 characters); image entries: the
    // caption "Image W × H" when the size is known.
    std::optional<QString> text;
    std::optional<QStringList> paths; // file entries
    std::optional<QString> imageFile; // image entries: "<ID>.png" or "<ID>.tiff"
    std::optional<QString> imageType; // image entries: the MIME type the bytes came as

    bool operator==(const ClipItem&) const = default;

    // The one-line row text.
    QString preview() const;
    // The row's symbol: "photo", "doc", "doc.on.doc", "link" or "text.alignleft".
    QString symbol() const;

    QJsonObject toJson() const;
    // None when a required field ("id", "kind", "date") is missing or wrong.
    static std::optional<ClipItem> fromJson(const QJsonObject& object);

    static QString kindName(Kind kind);
};
