#pragma once

#include "Platform/CalendarOccurrence.h"
#include "Platform/CalendarTodo.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTimeZone>
#include <optional>

// What Kivo and its calendar reader process (kivo-ical-reader) say to each
// other. Kivo writes one request to the reader's standard input; the reader
// answers on its standard output with one frame per step: "begin" before it
// opens a file (so Kivo knows which file was being read when the reader had
// to be stopped), the file's result after it, and "done" at the end.
//
// A frame is a 4-byte big-endian length and that many bytes. The reader has
// parsed text from outside, so Kivo checks every frame and count it reads
// and treats anything malformed like a reader that failed.
class CalendarReaderProtocol
{
public:
    enum class Kind : quint8 { events = 0, todos = 1 };

    struct Request {
        Kind kind = Kind::events;
        QDateTime start; // events only: the window [start, end)
        QDateTime end;
        QTimeZone floatingZone; // floating times and DATE values are read here
        int maxLineBytes = 64 * 1024;
        int maxOccurrences = 200000;
        qint64 maxFileBytes = 32 * 1024 * 1024;
        int cpuSecondsPerFile = 3;
        qint64 maxAddressSpaceBytes = qint64(1) << 30;
        QStringList files;
    };

    enum class Status : quint8 {
        ok = 0,
        invalid = 1, // not iCalendar
        unreadable = 2, // could not be opened; may work another time
        tooLarge = 3, // over maxFileBytes
    };

    struct FileResult {
        int index = -1; // into Request::files
        Status status = Status::ok;
        QList<CalendarOccurrence> events;
        QList<CalendarTodo> todos;
    };

    struct Frame {
        enum class Type : quint8 { begin = 1, result = 2, done = 3 } type = Type::done;
        int index = -1; // begin and result
        FileResult result; // result only
    };

    // Largest frame either side accepts.
    static constexpr quint32 maxFrameBytes = 256u * 1024 * 1024;

    static QByteArray encodeRequest(const Request& request);
    static std::optional<Request> decodeRequest(const QByteArray& data);

    static QByteArray encodeBegin(int index);
    static QByteArray encodeResult(const FileResult& result);
    static QByteArray encodeDone();

    // Takes the complete frames off the front of buffer. Stops with false at
    // the first malformed one (the buffer is then left as it is).
    static bool takeFrames(QByteArray& buffer, QList<Frame>& frames, int fileCount);
};
