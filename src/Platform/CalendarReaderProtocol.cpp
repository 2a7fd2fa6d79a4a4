#include "Platform/CalendarReaderProtocol.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cctype>

namespace {

constexpr quint32 kRequestMagic = 0x4b494352; // "KICR"
constexpr quint32 kVersion = 2;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

// Instants travel as milliseconds since 1970 and a zone: "" for local time,
// "UTC", or an IANA (or "UTC+hh:mm") identifier.
QByteArray zoneKey(const QDateTime& at)
{
    switch (at.timeSpec()) {
    case Qt::UTC:
        return QByteArrayLiteral("UTC");
    case Qt::LocalTime:
        return QByteArray();
    case Qt::OffsetFromUTC:
        return QTimeZone(at.offsetFromUtc()).id();
    case Qt::TimeZone:
        return at.timeZone().id();
    }
    return QByteArrayLiteral("UTC");
}

QTimeZone zoneFromKey(const QByteArray& key)
{
    if (key.isEmpty())
        return QTimeZone::systemTimeZone();
    if (key == "UTC")
        return QTimeZone::utc();
    const QTimeZone zone(key);
    return zone.isValid() ? zone : QTimeZone::utc();
}

// A zone of the table, made once per result: making a QTimeZone looks the
// name up in the system's zone data.
struct Zone {
    bool local = false;
    QTimeZone zone;

    QDateTime at(qint64 ms) const
    {
        return local ? QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime) : QDateTime::fromMSecsSinceEpoch(ms, zone);
    }
};

// Repeated strings (a series' uid and title, zone names) are sent once and
// referred to by their place in a table.
class Table
{
public:
    quint32 indexOf(const QByteArray& value)
    {
        const auto it = m_index.constFind(value);
        if (it != m_index.constEnd())
            return *it;
        const quint32 index = quint32(m_values.size());
        m_values.append(value);
        m_index.insert(value, index);
        return index;
    }
    const QList<QByteArray>& values() const { return m_values; }

private:
    QList<QByteArray> m_values;
    QHash<QByteArray, quint32> m_index;
};

// The reader writes a calendar's colour as "#RRGGBB" or not at all; the
// agenda draws it as it comes, so anything else is a malformed answer.
bool isColour(const QString& text)
{
    if (text.isEmpty())
        return true;
    if (text.size() != 7 || text.front() != u'#')
        return false;
    return std::all_of(
        text.begin() + 1, text.end(), [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); });
}

QByteArray frame(const QByteArray& payload)
{
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), out.data());
    return out + payload;
}

// Reads a count of records that each take at least minBytes, refusing one
// that the rest of the data could not hold.
bool readCount(QDataStream& in, qint64 minBytes, quint32& count)
{
    in >> count;
    if (in.status() != QDataStream::Ok)
        return false;
    const qint64 left = in.device()->bytesAvailable();
    return qint64(count) * minBytes <= left;
}

// Reads a byte array only when the rest of the data holds the length it
// declares. QDataStream sets aside up to a megabyte for a declared length
// before it finds out whether that much follows, and every short frame
// would pay for it.
bool readBytes(QDataStream& in, QByteArray& value)
{
    quint32 length = 0;
    in >> length;
    if (in.status() != QDataStream::Ok)
        return false;
    if (length == 0xffffffffu) { // a null array
        value = QByteArray();
        return true;
    }
    if (qint64(length) > in.device()->bytesAvailable()) {
        in.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    value.resize(qsizetype(length));
    return in.readRawData(value.data(), int(length)) == int(length);
}

bool readTable(QDataStream& in, QList<QByteArray>& values)
{
    quint32 count = 0;
    if (!readCount(in, 4, count))
        return false;
    values.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        QByteArray value;
        if (!readBytes(in, value))
            return false;
        values.append(value);
    }
    return true;
}

bool decodeResult(QDataStream& in, CalendarReaderProtocol::FileResult& result, int fileCount)
{
    qint32 index = -1;
    quint8 status = 0;
    in >> index >> status;
    if (in.status() != QDataStream::Ok || index < 0 || index >= fileCount || status > 3)
        return false;
    result.index = index;
    result.status = CalendarReaderProtocol::Status(status);

    QList<QByteArray> strings;
    QList<QByteArray> zoneKeys;
    if (!readTable(in, strings) || !readTable(in, zoneKeys))
        return false;
    QList<Zone> zones;
    for (const QByteArray& key : std::as_const(zoneKeys))
        zones.append(Zone {key.isEmpty(), key.isEmpty() ? QTimeZone() : zoneFromKey(key)});
    const auto string = [&strings](quint32 i, QString& out) {
        if (i >= quint32(strings.size()))
            return false;
        out = QString::fromUtf8(strings[i]);
        return true;
    };

    quint32 events = 0;
    if (!readCount(in, 4 + 4 + 8 + 4 + 8 + 4 + 1 + 4, events))
        return false;
    result.events.reserve(events);
    for (quint32 i = 0; i < events; ++i) {
        quint32 uid = 0, title = 0, startZone = 0, endZone = 0, colour = 0;
        qint64 start = 0, end = 0;
        quint8 flags = 0;
        in >> uid >> title >> start >> startZone >> end >> endZone >> flags >> colour;
        if (in.status() != QDataStream::Ok || startZone >= quint32(zones.size()) || endZone >= quint32(zones.size()))
            return false;
        CalendarOccurrence occurrence;
        if (!string(uid, occurrence.uid) || !string(title, occurrence.title)
            || !string(colour, occurrence.calendarColor) || !isColour(occurrence.calendarColor))
            return false;
        occurrence.start = zones[startZone].at(start);
        occurrence.end = zones[endZone].at(end);
        occurrence.allDay = flags & 1;
        occurrence.transparent = flags & 2;
        result.events.append(occurrence);
    }

    quint32 todos = 0;
    if (!readCount(in, 4 + 4 + 8 + 4, todos))
        return false;
    result.todos.reserve(todos);
    for (quint32 i = 0; i < todos; ++i) {
        quint32 uid = 0, title = 0, zone = 0;
        qint64 due = 0;
        in >> uid >> title >> due >> zone;
        if (in.status() != QDataStream::Ok || zone >= quint32(zones.size()))
            return false;
        CalendarTodo todo;
        if (!string(uid, todo.uid) || !string(title, todo.title))
            return false;
        todo.due = zones[zone].at(due);
        result.todos.append(todo);
    }
    return true;
}

} // namespace

QByteArray CalendarReaderProtocol::encodeRequest(const Request& request)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kRequestMagic << kVersion << quint8(request.kind) << request.start.toMSecsSinceEpoch()
        << request.end.toMSecsSinceEpoch() << request.floatingZone.id() << qint32(request.maxLineBytes)
        << qint32(request.maxOccurrences) << request.maxFileBytes << qint32(request.cpuSecondsPerFile)
        << request.maxAddressSpaceBytes << quint32(request.files.size());
    for (const QString& file : request.files)
        out << file.toUtf8();
    return data;
}

std::optional<CalendarReaderProtocol::Request> CalendarReaderProtocol::decodeRequest(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(kStreamVersion);
    quint32 magic = 0, version = 0, files = 0;
    quint8 kind = 0;
    qint64 start = 0, end = 0;
    QByteArray zone;
    qint32 maxLine = 0, maxOccurrences = 0, cpu = 0;
    Request request;
    in >> magic >> version >> kind >> start >> end;
    if (in.status() != QDataStream::Ok || magic != kRequestMagic || version != kVersion || kind > 1
        || !readBytes(in, zone))
        return std::nullopt;
    in >> maxLine >> maxOccurrences >> request.maxFileBytes >> cpu >> request.maxAddressSpaceBytes;
    if (in.status() != QDataStream::Ok || !readCount(in, 4, files))
        return std::nullopt;
    request.kind = Kind(kind);
    const QTimeZone floating = zone.isEmpty() ? QTimeZone::systemTimeZone() : QTimeZone(zone);
    request.floatingZone = floating.isValid() ? floating : QTimeZone::systemTimeZone();
    request.start = QDateTime::fromMSecsSinceEpoch(start, request.floatingZone);
    request.end = QDateTime::fromMSecsSinceEpoch(end, request.floatingZone);
    request.maxLineBytes = maxLine;
    request.maxOccurrences = maxOccurrences;
    request.cpuSecondsPerFile = cpu;
    for (quint32 i = 0; i < files; ++i) {
        QByteArray path;
        if (!readBytes(in, path))
            return std::nullopt;
        request.files.append(QString::fromUtf8(path));
    }
    return request;
}

QByteArray CalendarReaderProtocol::encodeBegin(int index)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << quint8(Frame::Type::begin) << qint32(index);
    return frame(payload);
}

QByteArray CalendarReaderProtocol::encodeDone()
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << quint8(Frame::Type::done);
    return frame(payload);
}

QByteArray CalendarReaderProtocol::encodeResult(const FileResult& result)
{
    Table strings;
    Table zones;
    struct Event {
        quint32 uid, title, startZone, endZone;
        qint64 start, end;
        quint8 flags;
        quint32 colour;
    };
    QList<Event> events;
    events.reserve(result.events.size());
    for (const CalendarOccurrence& o : result.events) {
        events.append(
            Event {strings.indexOf(o.uid.toUtf8()), strings.indexOf(o.title.toUtf8()), zones.indexOf(zoneKey(o.start)),
                zones.indexOf(zoneKey(o.end)), o.start.toMSecsSinceEpoch(), o.end.toMSecsSinceEpoch(),
                quint8((o.allDay ? 1 : 0) | (o.transparent ? 2 : 0)), strings.indexOf(o.calendarColor.toUtf8())});
    }
    struct Todo {
        quint32 uid, title, zone;
        qint64 due;
    };
    QList<Todo> todos;
    for (const CalendarTodo& t : result.todos) {
        todos.append(Todo {strings.indexOf(t.uid.toUtf8()), strings.indexOf(t.title.toUtf8()),
            zones.indexOf(zoneKey(t.due)), t.due.toMSecsSinceEpoch()});
    }

    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << quint8(Frame::Type::result) << qint32(result.index) << quint8(result.status);
    for (const Table* table : {&strings, &zones}) {
        out << quint32(table->values().size());
        for (const QByteArray& value : table->values())
            out << value;
    }
    out << quint32(events.size());
    for (const Event& e : events)
        out << e.uid << e.title << e.start << e.startZone << e.end << e.endZone << e.flags << e.colour;
    out << quint32(todos.size());
    for (const Todo& t : todos)
        out << t.uid << t.title << t.due << t.zone;
    return frame(payload);
}

bool CalendarReaderProtocol::takeFrames(QByteArray& buffer, QList<Frame>& frames, int fileCount)
{
    qsizetype offset = 0;
    while (buffer.size() - offset >= 4) {
        const quint32 length = qFromBigEndian<quint32>(buffer.constData() + offset);
        if (length == 0 || length > maxFrameBytes)
            return false;
        if (buffer.size() - offset - 4 < qsizetype(length))
            break;
        const QByteArray payload = buffer.mid(offset + 4, length);
        QDataStream in(payload);
        in.setVersion(kStreamVersion);
        quint8 type = 0;
        in >> type;
        Frame frame;
        switch (type) {
        case quint8(Frame::Type::begin): {
            qint32 index = -1;
            in >> index;
            if (in.status() != QDataStream::Ok || index < 0 || index >= fileCount)
                return false;
            frame.type = Frame::Type::begin;
            frame.index = index;
            break;
        }
        case quint8(Frame::Type::result):
            frame.type = Frame::Type::result;
            if (!decodeResult(in, frame.result, fileCount))
                return false;
            frame.index = frame.result.index;
            break;
        case quint8(Frame::Type::done):
            frame.type = Frame::Type::done;
            break;
        default:
            return false;
        }
        if (!in.atEnd())
            return false;
        frames.append(frame);
        offset += 4 + length;
    }
    buffer.remove(0, offset);
    return true;
}
