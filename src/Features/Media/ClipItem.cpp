#include "Features/Media/ClipItem.h"
#include "Core/DateCoding.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTimeZone>

namespace {

// Dates are stored as seconds since 2001-01-01 UTC.
std::optional<ClipItem::Kind> kindNamed(const QString& name)
{
    if (name == QLatin1String("text"))
        return ClipItem::Kind::text;
    if (name == QLatin1String("image"))
        return ClipItem::Kind::image;
    if (name == QLatin1String("files"))
        return ClipItem::Kind::files;
    return std::nullopt;
}

} // namespace

QString ClipItem::kindName(Kind kind)
{
    switch (kind) {
    case Kind::text:
        return QStringLiteral("text");
    case Kind::image:
        return QStringLiteral("image");
    case Kind::files:
        return QStringLiteral("files");
    }
    return {};
}

QString ClipItem::preview() const
{
    switch (kind) {
    case Kind::text: {
        QString line = text.value_or(QString()).trimmed();
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        return line;
    }
    case Kind::image:
        return text.value_or(QStringLiteral("Image"));
    case Kind::files: {
        const QStringList list = paths.value_or(QStringList());
        if (list.isEmpty())
            return QStringLiteral("File");
        const QString first = QFileInfo(list.first()).fileName();
        if (list.size() == 1)
            return first;
        return first + QStringLiteral(" and ") + QString::number(list.size() - 1) + QStringLiteral(" more");
    }
    }
    return {};
}

QString ClipItem::symbol() const
{
    switch (kind) {
    case Kind::image:
        return QStringLiteral("photo");
    case Kind::files:
        return paths && paths->size() > 1 ? QStringLiteral("doc.on.doc") : QStringLiteral("doc");
    case Kind::text: {
        const QString trimmed = text.value_or(QString()).trimmed();
        return trimmed.startsWith(QLatin1String("http://")) || trimmed.startsWith(QLatin1String("https://"))
            ? QStringLiteral("link")
            : QStringLiteral("text.alignleft");
    }
    }
    return {};
}

QJsonObject ClipItem::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), DateCoding::uuidString(id));
    object.insert(QStringLiteral("kind"), kindName(kind));
    object.insert(QStringLiteral("date"), DateCoding::referenceDate().msecsTo(date) / 1000.0);
    if (text)
        object.insert(QStringLiteral("text"), *text);
    if (paths)
        object.insert(QStringLiteral("paths"), QJsonArray::fromStringList(*paths));
    if (imageFile)
        object.insert(QStringLiteral("imageFile"), *imageFile);
    if (imageType)
        object.insert(QStringLiteral("imageType"), *imageType);
    return object;
}

std::optional<ClipItem> ClipItem::fromJson(const QJsonObject& object)
{
    const QUuid id = QUuid::fromString(object.value(QStringLiteral("id")).toString());
    const std::optional<Kind> kind = kindNamed(object.value(QStringLiteral("kind")).toString());
    const QJsonValue date = object.value(QStringLiteral("date"));
    // A date past what a clock can say is damage, like a missing one.
    const QDateTime when = DateCoding::fromReferenceSeconds(date.toDouble());
    if (id.isNull() || !kind || !date.isDouble() || !when.isValid())
        return std::nullopt;
    ClipItem item;
    item.id = id;
    item.kind = *kind;
    item.date = when.toLocalTime();
    if (object.value(QStringLiteral("text")).isString())
        item.text = object.value(QStringLiteral("text")).toString();
    if (object.value(QStringLiteral("paths")).isArray()) {
        QStringList paths;
        for (const QJsonValue& path : object.value(QStringLiteral("paths")).toArray())
            paths.append(path.toString());
        item.paths = paths;
    }
    // A file name outside the history folder is never followed.
    const QString imageFile = object.value(QStringLiteral("imageFile")).toString();
    if (!imageFile.isEmpty() && !imageFile.contains(QLatin1Char('/')) && imageFile != QLatin1String("..")
        && imageFile != QLatin1String("."))
        item.imageFile = imageFile;
    if (object.value(QStringLiteral("imageType")).isString())
        item.imageType = object.value(QStringLiteral("imageType")).toString();
    return item;
}
