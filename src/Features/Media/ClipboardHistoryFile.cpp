#include "Features/Media/ClipboardHistoryFile.h"

#include "Platform/AppPaths.h"
#include "Platform/RegularFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A history is at most 100 entries of 20000 characters; anything far larger
// is not ours.
constexpr qint64 kMaxHistoryBytes = 64 * 1024 * 1024;
// Damaged files kept beside the history, each one different.
constexpr int kMaxAsides = 20;
// How often reading starts afresh after an entry that never ended.
constexpr int kMaxResyncs = 64;

bool saveWhole(const QString& path, const QByteArray& bytes, QString* problem = nullptr)
{
    QSaveFile file(path);
    const auto failed = [&] {
        if (problem)
            *problem = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    file.setPermissions(kOwnerOnly);
    // The bytes may still sit in the file's buffer: a flush that fails (a
    // full disk) goes unnoticed by commit(), which would put an empty file
    // in place of the old one.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return failed();
    if (!file.commit())
        return failed();
    QFile::setPermissions(path, kOwnerOnly);
    return true;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where the JSON value starting at `from` ends (one past it), or -1 when
// the bytes run out first. Only brackets outside strings count, so an
// entry whose text holds brackets is read whole.
qsizetype valueEnd(const QByteArray& raw, qsizetype from)
{
    int depth = 0;
    bool inString = false;
    for (qsizetype i = from; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0)
                return i; // the end of the list after a bare value
            if (--depth == 0)
                return i + 1;
        } else if (c == ',' && depth == 0) {
            return i;
        }
    }
    return -1;
}

// The entries of a list that does not read as JSON as a whole (cut short,
// or damaged somewhere): each value that reads on its own is kept. An entry
// that never ends is read again from the next object that starts inside it,
// so a broken quote costs that entry, not every one after it.
QList<QByteArray> salvagedValues(const QByteArray& raw, int* lost)
{
    QList<QByteArray> values;
    qsizetype i = 0;
    while (i < raw.size() && isSpace(raw.at(i)))
        ++i;
    if (i >= raw.size() || raw.at(i) != '[') {
        ++*lost;
        return values;
    }
    ++i;
    int resyncs = 0;
    while (i < raw.size()) {
        const char c = raw.at(i);
        if (isSpace(c) || c == ',') {
            ++i;
            continue;
        }
        if (c == ']')
            break;
        const qsizetype end = valueEnd(raw, i);
        if (end >= 0) {
            values.append(raw.mid(i, end - i));
            i = std::max(end, i + 1);
            continue;
        }
        ++*lost;
        const qsizetype next = raw.indexOf('{', i + 1);
        if (next < 0 || ++resyncs > kMaxResyncs)
            break;
        i = next;
    }
    return values;
}

// Keeps the damaged file as it was beside the history, under a name of its
// own: the next save replaces the history, never what was put aside. A file
// already put aside unchanged is not kept twice.
void keepAside(const QString& folder, const QByteArray& raw)
{
    const QString history = ClipboardHistoryFile::historyPath(folder);
    QString free;
    for (int n = 1; n <= kMaxAsides && free.isEmpty(); ++n) {
        const QString aside = ClipboardHistoryFile::asidePath(folder, n);
        if (!QFile::exists(aside)) {
            free = aside;
            break;
        }
        if (RegularFile::read(aside, raw.size()) == raw)
            return;
    }
    if (free.isEmpty())
        return;
    // A second name for the same bytes costs no room on a full disk.
    if (::link(QFile::encodeName(history).constData(), QFile::encodeName(free).constData()) == 0)
        return;
    saveWhole(free, raw);
}

} // namespace

QString ClipboardHistoryFile::historyPath(const QString& folder)
{
    return folder + QStringLiteral("/history.json");
}

QString ClipboardHistoryFile::asidePath(const QString& folder, int n)
{
    const QString first = folder + QStringLiteral("/history.json.damaged");
    return n <= 1 ? first : first + QLatin1Char('-') + QString::number(n);
}

ClipboardHistoryFile::Loaded ClipboardHistoryFile::read(const QString& folder)
{
    Loaded loaded;
    RegularFile::Problem problem = RegularFile::Problem::None;
    const std::optional<QByteArray> raw = RegularFile::read(historyPath(folder), kMaxHistoryBytes, &problem);
    if (!raw) {
        // No history yet is no damage; anything else under its name is.
        loaded.damaged = problem == RegularFile::Problem::Missing ? 0 : 1;
        return loaded;
    }
    decode(*raw, loaded);
    if (loaded.damaged > 0)
        keepAside(folder, *raw);
    return loaded;
}

void ClipboardHistoryFile::decode(const QByteArray& raw, Loaded& loaded)
{
    const auto take = [&loaded](const QJsonValue& value) {
        if (const std::optional<ClipItem> item = ClipItem::fromJson(value.toObject()))
            loaded.items.append(*item);
        else
            ++loaded.damaged;
    };
    const QJsonDocument document = QJsonDocument::fromJson(raw);
    if (document.isArray()) {
        for (const QJsonValue& value : document.array())
            take(value);
        return;
    }
    // A file that does not read whole is damaged, though every entry in it
    // may still read.
    int lost = 0;
    const QList<QByteArray> values = salvagedValues(raw, &lost);
    loaded.damaged += std::max(lost, 1);
    for (const QByteArray& value : values) {
        const QJsonDocument one = QJsonDocument::fromJson(value);
        if (one.isObject())
            take(one.object());
        else
            ++loaded.damaged;
    }
}

bool ClipboardHistoryFile::write(const QString& folder, const QList<ClipItem>& items, QString* problem)
{
    if (!AppPaths::ensureFolder(folder)) {
        if (problem)
            *problem = QStringLiteral("the folder cannot be made");
        return false;
    }
    QJsonArray array;
    for (const ClipItem& item : items)
        array.append(item.toJson());
    return saveWhole(historyPath(folder), QJsonDocument(array).toJson(QJsonDocument::Compact), problem);
}

bool ClipboardHistoryFile::writeImage(const QString& folder, const QString& name, const QByteArray& bytes)
{
    return AppPaths::ensureFolder(folder) && saveWhole(folder + QLatin1Char('/') + name, bytes);
}
