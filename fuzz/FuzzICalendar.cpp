// A calendar file as the reader process sees it: parsed, expanded into one
// day's occurrences and its open to-dos, and the result sent back through the
// reader's protocol. libical may spin or allocate without end on some inputs
// (the reader's limits are for those); crashes and undefined behaviour are
// what this looks for.
#include "Platform/CalendarReaderProtocol.h"
#include "Platform/ICalendarFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QTimeZone berlin("Europe/Berlin");
    const QDate day(2026, 3, 29);
    const ICalendarFile file(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!file.isValid())
        return 0;
    CalendarReaderProtocol::FileResult result;
    result.index = 0;
    result.events = file.occurrences(day.startOfDay(berlin), day.addDays(1).startOfDay(berlin), 2000);
    result.todos = file.openTodos(berlin);

    QByteArray wire = CalendarReaderProtocol::encodeResult(result);
    QList<CalendarReaderProtocol::Frame> frames;
    if (!CalendarReaderProtocol::takeFrames(wire, frames, 1) || frames.size() != 1
        || frames.first().result.events.size() != result.events.size()
        || frames.first().result.todos.size() != result.todos.size())
        __builtin_trap();
    return 0;
}
