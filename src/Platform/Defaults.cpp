#include "Platform/Defaults.h"

#include "Core/Log.h"
#include "Platform/AppPaths.h"
#include "Platform/FileIdentity.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kFormatVersion = 1;

const char* typeName(Defaults::Type type)
{
    switch (type) {
    case Defaults::Type::Bool:
        return "bool";
    case Defaults::Type::Int:
        return "int";
    case Defaults::Type::Double:
        return "double";
    case Defaults::Type::String:
        return "string";
    case Defaults::Type::Data:
        return "data";
    case Defaults::Type::Array:
        return "array";
    case Defaults::Type::Dictionary:
        return "dictionary";
    }
    return "";
}

std::optional<Defaults::Type> typeFromName(const QString& name)
{
    static const QHash<QString, Defaults::Type> types = {
        {QStringLiteral("bool"), Defaults::Type::Bool},
        {QStringLiteral("int"), Defaults::Type::Int},
        {QStringLiteral("double"), Defaults::Type::Double},
        {QStringLiteral("string"), Defaults::Type::String},
        {QStringLiteral("data"), Defaults::Type::Data},
        {QStringLiteral("array"), Defaults::Type::Array},
        {QStringLiteral("dictionary"), Defaults::Type::Dictionary},
    };
    const auto it = types.constFind(name);
    if (it == types.constEnd())
        return std::nullopt;
    return *it;
}

// The JSON text with every number a double cannot hold ("1e999") replaced
// by null, which no entry accepts as its value: the parser refuses a whole
// document for one such number.
QByteArray withRangeErrorsAsNull(const QByteArray& json)
{
    QByteArray out;
    out.reserve(json.size());
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < json.size())
                out += json[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            out += c;
            continue;
        }
        qsizetype end = i;
        while (end < json.size() && QByteArrayView("+-.eE0123456789").contains(json[end]))
            ++end;
        const QByteArray token = json.mid(i, end - i);
        const double value = std::strtod(token.constData(), nullptr);
        out += std::isfinite(value) ? token : QByteArray("null");
        i = end - 1;
    }
    return out;
}

// The bytes of a string in compact JSON, quotes included, as Qt writes it:
// UTF-8, with quotes, backslashes and control characters escaped, and a
// surrogate without its other half written as \uXXXX.
qint64 jsonStringBytes(QStringView text)
{
    qint64 bytes = 2;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20)
            bytes += (c == u'\b' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r') ? 2 : 6;
        else if (c == u'"' || c == u'\\')
            bytes += 2;
        else if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else if (QChar::isSurrogate(c))
            bytes += 6;
        else
            bytes += 3;
    }
    return bytes;
}

// The rename of the temporary file is only durable once the folder's entry is
// on disk as well.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

Defaults::Defaults(const QString& filePath)
    : m_filePath(filePath)
{
    if (!m_filePath.isEmpty())
        load();
    QMutexLocker lock(&m_mutex);
    recountLocked();
}

Defaults::~Defaults()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_wake.wakeAll();
    }
    // The writer writes what is still waiting before it ends.
    if (m_writer.joinable())
        m_writer.join();
}

QJsonObject Defaults::encodeEntry(const Entry& entry)
{
    QJsonObject json;
    json.insert(QStringLiteral("type"), QString::fromLatin1(typeName(entry.type)));
    QJsonValue value;
    switch (entry.type) {
    case Type::Bool:
        value = entry.value.toBool();
        break;
    // JSON numbers are doubles; an Int is written as text so 64-bit values survive.
    case Type::Int:
        value = QString::number(entry.value.toLongLong());
        break;
    case Type::Double:
        value = entry.value.toDouble();
        break;
    case Type::String:
        value = entry.value.toString();
        break;
    case Type::Data:
        value = QString::fromLatin1(entry.value.toByteArray().toBase64());
        break;
    case Type::Array:
        value = entry.value.toJsonArray();
        break;
    case Type::Dictionary:
        value = entry.value.toJsonObject();
        break;
    }
    json.insert(QStringLiteral("value"), value);
    return json;
}

std::optional<Defaults::Entry> Defaults::decodeEntry(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const auto type = typeFromName(object.value(QStringLiteral("type")).toString());
    if (!type)
        return std::nullopt;
    const QJsonValue value = object.value(QStringLiteral("value"));
    switch (*type) {
    case Type::Bool:
        if (!value.isBool())
            return std::nullopt;
        return Entry {*type, value.toBool()};
    case Type::Int: {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return Entry {*type, number};
    }
    case Type::Double:
        if (!value.isDouble())
            return std::nullopt;
        return Entry {*type, value.toDouble()};
    case Type::String:
        if (!value.isString())
            return std::nullopt;
        return Entry {*type, value.toString()};
    case Type::Data:
        if (!value.isString())
            return std::nullopt;
        return Entry {*type, QByteArray::fromBase64(value.toString().toLatin1())};
    case Type::Array:
        if (!value.isArray())
            return std::nullopt;
        return Entry {*type, value.toArray()};
    case Type::Dictionary:
        if (!value.isObject())
            return std::nullopt;
        return Entry {*type, value.toObject()};
    }
    return std::nullopt;
}

QString Defaults::moveAside(const QString& reason, const QString& keeping) const
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_filePath + QStringLiteral(".corrupt-") + stamp;
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = m_filePath + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    if (QFile::rename(m_filePath, target)) {
        qCWarning(lcDefaults).noquote() << "settings file" << m_filePath << reason << "- kept as" << target << "and"
                                        << keeping;
        return target;
    }
    qCWarning(lcDefaults).noquote() << "settings file" << m_filePath << reason << "and cannot be moved aside;"
                                    << keeping << "- settings changes will not be saved";
    return QString();
}

void Defaults::setAsideLocked(const QString& reason, const QString& keeping)
{
    const QString target = moveAside(reason, keeping);
    if (target.isEmpty()) {
        // The file can be neither read nor moved: never write over it.
        m_readOnly = true;
    } else {
        m_setAsidePath = target;
    }
}

// A write killed between creating its temporary file and renaming it leaves
// that temporary file behind ("defaults.json.XXXXXX", six letters or
// digits); it holds nothing the real file lacks. The names are matched by
// hand: a name filter or a regular expression costs more to build than the
// whole check, and this runs at every load.
static void removeStaleTemporaries(const QString& filePath)
{
    const QFileInfo info(filePath);
    const QString prefix = info.fileName() + QLatin1Char('.');
    const auto isTemporary = [&prefix](const QString& name) {
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            return false;
        for (qsizetype i = prefix.size(); i < name.size(); ++i) {
            const QChar c = name[i];
            if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                    || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
                return false;
        }
        return true;
    };
    const QString folder = info.absolutePath();
    // (QSaveFile's temporaries are never links; leaving links out spares
    // resolving each one.)
    QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (walk.hasNext()) {
        const QString path = walk.next();
        if (isTemporary(walk.fileName()))
            QFile::remove(path);
    }
}

void Defaults::rememberDiskStateLocked()
{
    m_diskState = FileIdentity::of(m_filePath);
}

bool Defaults::diskChangedLocked() const
{
    return FileIdentity::of(m_filePath) != m_diskState;
}

void Defaults::load()
{
    QMutexLocker lock(&m_mutex);
    removeStaleTemporaries(m_filePath);
    QFile file(m_filePath);
    if (!file.exists())
        return;
    const QString atStart = QStringLiteral("starting with default settings");
    if (!file.open(QIODevice::ReadOnly)) {
        setAsideLocked(QStringLiteral("cannot be read (%1)").arg(file.errorString()), atStart);
        return;
    }
    if (file.size() > maxReadBytes) {
        file.close();
        setAsideLocked(QStringLiteral("is larger than %1 MB").arg(maxReadBytes / (1024 * 1024)), atStart);
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    QString error;
    const Values entries = readEntries(bytes, &error);
    if (!error.isEmpty()) {
        setAsideLocked(error, atStart);
        return;
    }
    m_values = entries;
    rememberDiskStateLocked();
}

qint64 Defaults::encodedSize(const Entry& entry)
{
    switch (entry.type) {
    case Type::Bool:
    case Type::Int:
    case Type::Double:
        return 32;
    case Type::String:
        return entry.value.toString().toUtf8().size();
    case Type::Data:
        return (entry.value.toByteArray().size() + 2) / 3 * 4;
    case Type::Array:
        return QJsonDocument(entry.value.toJsonArray()).toJson(QJsonDocument::Compact).size();
    case Type::Dictionary:
        return QJsonDocument(entry.value.toJsonObject()).toJson(QJsonDocument::Compact).size();
    }
    return 0;
}

qint64 Defaults::entryBytes(const QString& key, const Entry& entry)
{
    // Counted as the file encodes it, escapes and all: counting characters
    // would let a value full of quotes or control characters take two or six
    // times its length past the cap. Text and data, the values that grow
    // large, are counted without encoding them (a string of megabytes would
    // cost the setter tens of milliseconds); `"key":{"type":"T","value":V}`.
    const auto wrapped = [&key, &entry](qint64 valueBytes) {
        return jsonStringBytes(key) + qint64(std::strlen(typeName(entry.type))) + 21 + valueBytes;
    };
    if (entry.type == Type::String)
        return wrapped(jsonStringBytes(entry.value.toString()));
    if (entry.type == Type::Data)
        return wrapped((entry.value.toByteArray().size() + 2) / 3 * 4 + 2);
    // The two braces around the entry are not the entry's.
    return QJsonDocument(QJsonObject {{key, encodeEntry(entry)}}).toJson(QJsonDocument::Compact).size() - 2;
}

void Defaults::recountLocked()
{
    m_entryBytes.clear();
    // The empty file's text, and a comma between two entries.
    m_fileBytes = encoded(Values()).size() + std::max<qint64>(0, m_values.size() - 1);
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
        const qint64 bytes = entryBytes(it.key(), it.value());
        m_entryBytes.insert(it.key(), bytes);
        m_fileBytes += bytes;
    }
}

Defaults::Values Defaults::readEntries(const QByteArray& bytes, QString* error)
{
    Values entries;
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error == QJsonParseError::IllegalNumber)
        document = QJsonDocument::fromJson(withRangeErrorsAsNull(bytes), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = QStringLiteral("is not valid JSON");
        return entries;
    }
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toInt() != kFormatVersion
        || !root.value(QStringLiteral("values")).isObject()) {
        *error = QStringLiteral("has an unknown format");
        return entries;
    }
    const QJsonObject values = root.value(QStringLiteral("values")).toObject();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // One damaged entry costs only that entry; it is dropped at the next write.
        const auto entry = decodeEntry(it.value());
        if (!entry)
            qCWarning(lcDefaults).noquote() << "ignoring unreadable setting" << it.key();
        else if (encodedSize(*entry) > maxValueBytes)
            qCWarning(lcDefaults).noquote() << "ignoring setting" << it.key() << "- its value is larger than"
                                            << maxValueBytes / (1024 * 1024) << "MB";
        else
            entries.insert(it.key(), *entry);
    }
    return entries;
}

QStringList Defaults::reload()
{
    QMutexLocker lock(&m_mutex);
    if (m_filePath.isEmpty() || m_readOnly)
        return {};
    // A write still to come holds newer values than the file; and a file
    // this store wrote last holds nothing new (reading a large one back
    // after each write would cost the main thread what the writer spares it).
    if (m_dirty || m_writing || !diskChangedLocked())
        return {};
    QFile file(m_filePath);
    Values entries;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly) || file.size() > maxReadBytes)
            return {};
        QString error;
        entries = readEntries(file.readAll(), &error);
        if (!error.isEmpty())
            return {};
    }
    rememberDiskStateLocked();
    QStringList changed;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const auto old = m_values.constFind(it.key());
        if (old == m_values.constEnd() || !(*old == *it))
            changed.append(it.key());
    }
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
        if (!entries.contains(it.key()))
            changed.append(it.key());
    }
    m_values = entries;
    recountLocked();
    changed.sort();
    return changed;
}

QByteArray Defaults::encoded(const Values& entries)
{
    QJsonObject values;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        values.insert(it.key(), encodeEntry(it.value()));
    QJsonObject root;
    root.insert(QStringLiteral("format"), kFormatVersion);
    root.insert(QStringLiteral("values"), values);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

void Defaults::scheduleWriteLocked()
{
    if (m_filePath.isEmpty() || m_readOnly)
        return;
    m_dirty = true;
    if (!m_writer.joinable())
        m_writer = std::thread([this] { runWriter(); });
    m_wake.wakeOne();
}

void Defaults::runWriter()
{
    QMutexLocker lock(&m_mutex);
    for (;;) {
        while (!m_dirty && !m_stopping)
            m_wake.wait(&m_mutex);
        if (!m_dirty)
            break;
        if (m_readOnly) {
            // Found unwritable by the last write: the file is never written over.
            m_dirty = false;
            m_idle.wakeAll();
            continue;
        }
        // Values set while this snapshot is written mark the store again,
        // and the loop writes them next: a burst of changes costs one write
        // more, not one each.
        const Values snapshot = m_values;
        const QByteArray diskState = m_diskState;
        m_dirty = false;
        m_writing = true;
        lock.unlock();
        const bool written = writeSnapshot(snapshot, diskState);
        lock.relock();
        m_writing = false;
        m_lastWriteOk = written;
        if (!m_dirty)
            m_idle.wakeAll();
    }
    m_idle.wakeAll();
}

bool Defaults::writeSnapshot(const Values& values, const QByteArray& diskState)
{
    // Another program changed the file since it was read here. A valid
    // change is the watcher's to take in; a damaged one is kept for the user
    // instead of vanishing under this write.
    if (FileIdentity::of(m_filePath) != diskState) {
        QFile current(m_filePath);
        if (current.exists() && current.open(QIODevice::ReadOnly)) {
            QString error;
            if (current.size() > maxReadBytes)
                error = QStringLiteral("grew larger than %1 MB").arg(maxReadBytes / (1024 * 1024));
            else
                readEntries(current.readAll(), &error);
            current.close();
            if (!error.isEmpty()) {
                QMutexLocker lock(&m_mutex);
                setAsideLocked(QStringLiteral("was changed by another program and ") + error,
                    QStringLiteral("keeping the settings in use"));
                if (m_readOnly)
                    return false;
            }
        }
    }

    const QString folder = QFileInfo(m_filePath).absolutePath();
    AppPaths::ensureFolder(folder);
    QSaveFile file(m_filePath);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(encoded(values));
        // commit() fsyncs the temporary file before renaming it over the old one.
        written = file.commit();
    }
    if (!written) {
        // Said once: on a read-only or full disk every change would say it
        // again. The values stay in memory and go out with the next write
        // that succeeds.
        if (!m_writeFailureReported) {
            m_writeFailureReported = true;
            qCWarning(lcDefaults).noquote() << "cannot write settings:" << file.errorString()
                                            << "- keeping them in memory and saving them once the disk takes them";
        }
        QMutexLocker lock(&m_mutex);
        m_unsaved = true;
        return false;
    }
    syncFolder(folder);
    if (m_writeFailureReported) {
        m_writeFailureReported = false;
        qCInfo(lcDefaults).noquote() << "settings saved again";
    }
    QMutexLocker lock(&m_mutex);
    rememberDiskStateLocked();
    m_unsaved = false;
    return true;
}

void Defaults::savePending()
{
    QMutexLocker lock(&m_mutex);
    if (m_unsaved)
        scheduleWriteLocked();
}

bool Defaults::flush()
{
    QMutexLocker lock(&m_mutex);
    while (m_dirty || m_writing)
        m_idle.wait(&m_mutex);
    return !m_readOnly && !m_unsaved;
}

void Defaults::set(const QString& key, Type type, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    const Entry entry {type, value};
    const bool structured = type == Type::Array || type == Type::Dictionary;
    // A string or data value is measured without encoding it; an array or
    // dictionary only by encoding, which the entry's own size does anyway.
    qint64 valueBytes = structured ? 0 : encodedSize(entry);
    qint64 bytes = 0;
    if (valueBytes <= maxValueBytes) {
        bytes = entryBytes(key, entry);
        if (structured) {
            const Entry empty {type, type == Type::Array ? QVariant(QJsonArray()) : QVariant(QJsonObject())};
            valueBytes = bytes - entryBytes(key, empty) + 2;
        }
    }
    if (valueBytes > maxValueBytes) {
        qCWarning(lcDefaults).noquote() << "not saving setting" << key << "- its value is larger than"
                                        << maxValueBytes / (1024 * 1024) << "MB";
        m_lastWriteOk = false;
        return;
    }
    const auto previous = m_entryBytes.constFind(key);
    const qint64 fileBytes = previous == m_entryBytes.constEnd() ? m_fileBytes + bytes + (m_values.isEmpty() ? 0 : 1)
                                                                 : m_fileBytes - *previous + bytes;
    if (fileBytes > maxFileBytes) {
        // Every later write would carry it, each slower than the last.
        qCWarning(lcDefaults).noquote() << "not saving setting" << key << "- the settings would be larger than"
                                        << maxFileBytes / (1024 * 1024) << "MB";
        m_lastWriteOk = false;
        return;
    }
    m_values.insert(key, entry);
    m_entryBytes.insert(key, bytes);
    m_fileBytes = fileBytes;
    // The disk's state stands until the writer has been: a failing disk
    // stays failed, a refusal before is forgotten.
    m_lastWriteOk = !m_readOnly && !m_unsaved;
    scheduleWriteLocked();
}

void Defaults::remove(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    if (m_values.remove(key) == 0)
        return;
    m_fileBytes -= m_entryBytes.take(key) + (m_values.isEmpty() ? 0 : 1);
    m_lastWriteOk = !m_readOnly && !m_unsaved;
    scheduleWriteLocked();
}

bool Defaults::contains(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

std::optional<Defaults::Type> Defaults::type(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return it->type;
}

QStringList Defaults::keys() const
{
    QMutexLocker lock(&m_mutex);
    return m_values.keys();
}

QVariant Defaults::object(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.value(key, Entry {Type::Bool, QVariant()}).value;
}

std::optional<bool> Defaults::boolValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->type != Type::Bool)
        return std::nullopt;
    return it->value.toBool();
}

std::optional<qint64> Defaults::intValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->type != Type::Int)
        return std::nullopt;
    return it->value.toLongLong();
}

std::optional<double> Defaults::numberValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    if (it->type == Type::Double)
        return it->value.toDouble();
    if (it->type == Type::Int)
        return double(it->value.toLongLong());
    return std::nullopt;
}

std::optional<QString> Defaults::stringValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->type != Type::String)
        return std::nullopt;
    return it->value.toString();
}

std::optional<QByteArray> Defaults::dataValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->type != Type::Data)
        return std::nullopt;
    return it->value.toByteArray();
}

std::optional<QJsonArray> Defaults::arrayValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->type != Type::Array)
        return std::nullopt;
    return it->value.toJsonArray();
}

std::optional<QJsonObject> Defaults::dictionaryValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->type != Type::Dictionary)
        return std::nullopt;
    return it->value.toJsonObject();
}

void Defaults::setBool(const QString& key, bool value)
{
    set(key, Type::Bool, value);
}
void Defaults::setInt(const QString& key, qint64 value)
{
    set(key, Type::Int, value);
}
void Defaults::setDouble(const QString& key, double value)
{
    set(key, Type::Double, value);
}
void Defaults::setString(const QString& key, const QString& value)
{
    set(key, Type::String, value);
}
void Defaults::setData(const QString& key, const QByteArray& value)
{
    set(key, Type::Data, value);
}
void Defaults::setArray(const QString& key, const QJsonArray& value)
{
    set(key, Type::Array, value);
}
void Defaults::setDictionary(const QString& key, const QJsonObject& value)
{
    set(key, Type::Dictionary, value);
}

QString Defaults::setAsidePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_setAsidePath;
}

bool Defaults::lastWriteSucceeded() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastWriteOk;
}

bool Defaults::isReadOnly() const
{
    QMutexLocker lock(&m_mutex);
    return m_readOnly;
}
