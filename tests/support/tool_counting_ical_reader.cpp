// tool_counting_ical_reader: a stand-in for the calendar reader process that
// notes each start, so a test can tell which reads needed the reader. It
// takes the request as the real reader does, appends one line naming the
// files asked for to the file named by $KIVO_READER_LOG, and answers every
// file (the desktop's calendars by address too) with one event: the file's
// name as its title, an hour after the window's start.
#include "Platform/CalendarReaderProtocol.h"

#include <QFile>
#include <cstdio>
#include <unistd.h>

namespace {

bool writeAll(const QByteArray& data)
{
    return std::fwrite(data.constData(), 1, size_t(data.size()), stdout) == size_t(data.size());
}

} // namespace

int main()
{
    QByteArray data;
    char buffer[65536];
    for (ssize_t got = 0; (got = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0;)
        data.append(buffer, got);
    const std::optional<CalendarReaderProtocol::Request> request = CalendarReaderProtocol::decodeRequest(data);
    if (!request)
        return 2;
    QFile log(qEnvironmentVariable("KIVO_READER_LOG"));
    if (!log.open(QIODevice::Append))
        return 2;
    log.write(request->files.join(QLatin1Char(' ')).toUtf8() + '\n');
    log.close();
    for (int i = 0; i < request->files.size(); ++i) {
        CalendarReaderProtocol::FileResult result;
        result.index = i;
        if (request->kind == CalendarReaderProtocol::Kind::events) {
            CalendarOccurrence event;
            event.uid = request->files[i];
            event.title = request->files[i];
            event.start = request->start.addSecs(3600);
            event.end = event.start.addSecs(1800);
            result.events.append(event);
        }
        if (!writeAll(CalendarReaderProtocol::encodeBegin(i))
            || !writeAll(CalendarReaderProtocol::encodeResult(result)))
            return 3;
    }
    return writeAll(CalendarReaderProtocol::encodeDone()) && std::fflush(stdout) == 0 ? 0 : 3;
}
