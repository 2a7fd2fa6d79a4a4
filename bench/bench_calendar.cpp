// Reading a large calendar: 5,000 events in one file, then "what is on today".
// Cold = parse the file and expand today; warm = expand today from the parsed
// file (what every slow tick does while the file is unchanged); source = a
// full background fetch through CalendarSource (file check, expansion,
// hand-back to the main thread), timed from the caller's side.
#include "Platform/CalendarSource.h"
#include "Platform/ICalendarFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QTimeZone berlin("Europe/Berlin");
// The last Sunday of March, when Berlin clocks jump from 02:00 to 03:00. The window from this
// midnight to the next is 23 hours long, so expansion has to cope with the change of offset.
const QDate today(2026, 3, 29);

QByteArray largeCalendar()
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n"
                      "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
                      "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
                      "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
                      "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
                      "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
                      "END:VTIMEZONE\r\n";
    const QDate first(2024, 1, 1);
    for (int i = 0; i < 5000; ++i) {
        // Starts cycle through 1,000 days, five events to a day. Today is day 818, so events 818,
        // 1818, 2818, 3818 and 4818 start on it; none of them repeats, since each leaves 18 when
        // divided by 40.
        const QDate day = first.addDays(i % 1000);
        const int hour = 7 + i % 12;
        text += "BEGIN:VEVENT\r\nUID:event-" + QByteArray::number(i) + "@bench\r\nDTSTAMP:20240101T000000Z\r\n";
        text += "DTSTART;TZID=Europe/Berlin:" + day.toString(QStringLiteral("yyyyMMdd")).toLatin1() + 'T'
            + QByteArray::number(hour).rightJustified(2, '0') + "0000\r\n";
        text += "DURATION:PT45M\r\nSUMMARY:Event number " + QByteArray::number(i) + "\r\n";
        // One in ten repeats: daily, weekly on two days, or monthly, some with an exception.
        switch (i % 40) {
        // Without an end, each daily series that started by today adds one occurrence: 21 in every
        // 1,000 events, 105 in all.
        case 0:
            text += "RRULE:FREQ=DAILY\r\n";
            break;
        case 10:
            // The exception removes an occurrence only if the series starts at 17:00, as event 10
            // does; event 50 starts at 09:00 and keeps its own. It names tomorrow, so it has to be
            // read but leaves today's count alone.
            text += "RRULE:FREQ=WEEKLY;BYDAY=MO,TH\r\nEXDATE;TZID=Europe/Berlin:20260330T170000\r\n";
            break;
        case 20:
            text += "RRULE:FREQ=MONTHLY;BYMONTHDAY=29\r\n";
            break;
        case 30:
            // 300 weeks is over five years, so no series has run out by today.
            text += "RRULE:FREQ=WEEKLY;COUNT=300\r\n";
            break;
        default:
            break;
        }
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

const QByteArray& calendarText()
{
    // Built on the first call and then shared, so the benchmarks all read identical text.
    static const QByteArray text = largeCalendar();
    return text;
}

void coldParseAndToday(benchmark::State& state)
{
    size_t found = 0;
    for (auto _ : state) {
        // Declared before the file, so the file is destroyed while the lock is still held.
        const auto lock = ICalendarFile::lock();
        const ICalendarFile file(calendarText());
        found = file.occurrences(today.startOfDay(berlin), today.addDays(1).startOfDay(berlin)).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["today"] = double(found);
}

void warmToday(benchmark::State& state)
{
    const auto lock = ICalendarFile::lock();
    const ICalendarFile file(calendarText());
    size_t found = 0;
    for (auto _ : state) {
        found = file.occurrences(today.startOfDay(berlin), today.addDays(1).startOfDay(berlin)).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["today"] = double(found);
}

void sourceFetch(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.ics"));
    QFile file(path);
    // Comparing the size also catches a write that stopped partway.
    if (!file.open(QIODevice::WriteOnly) || file.write(calendarText()) != calendarText().size()) {
        state.SkipWithError("cannot write the calendar file");
        return;
    }
    // Closing flushes what QFile still buffers; the source opens the file by its path and must
    // find all of it.
    file.close();
    CalendarSource source([path] { return QStringList {path}; });
    QObject context;
    for (auto _ : state) {
        bool done = false;
        source.fetchEvents(today.startOfDay(berlin), today.addDays(1).startOfDay(berlin), &context,
            [&done](const CalendarFetch&) { done = true; });
        // Sleeps until an event arrives. The callback writes to a local of this round, so the
        // round must not end before it has run.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

} // namespace

BENCHMARK(coldParseAndToday)->Unit(benchmark::kMillisecond);
BENCHMARK(warmToday)->Unit(benchmark::kMillisecond);
BENCHMARK(sourceFetch)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
