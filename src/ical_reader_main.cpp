// kivo-ical-reader: reads calendar files for Kivo in a process of its own.
// A calendar can come from anywhere (a synced or subscribed one), and a few
// hundred bytes of it can keep libical busy for ever or make it allocate
// without end. Here that costs only this process, which runs under limits of
// CPU time and memory and which Kivo stops when a file takes too long.
//
// Kivo starts it with the request on standard input (CalendarReaderProtocol)
// and reads the answer frames from standard output. Besides files, the
// request may name calendars of the desktop's data service by address
// (DesktopSources), which are fetched here and read the same way.
#include "Platform/CalendarReaderProtocol.h"
#include "Platform/DesktopSources.h"
#include "Platform/ICalendarFile.h"
#include "Platform/Linux/EdsCalendarReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIVO_READER_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KIVO_READER_UNDER_ASAN 1
#endif

namespace {

constexpr qint64 kMaxRequestBytes = 64 * 1024 * 1024;

QByteArray readRequest()
{
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        data.append(buffer, got);
        if (data.size() > kMaxRequestBytes)
            return {};
    }
    return data;
}

bool writeAll(const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t wrote = ::write(STDOUT_FILENO, data.constData() + done, size_t(data.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

// The CPU time this process may still use: what it used so far plus the
// allowance of one file. The kernel ends the process past it (SIGXCPU).
void allowCpuSeconds(int seconds)
{
    if (seconds <= 0)
        return;
    rusage usage {};
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return;
    const rlim_t used = rlim_t(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1;
    rlimit limit {};
    if (::getrlimit(RLIMIT_CPU, &limit) != 0)
        return;
    rlim_t soft = used + rlim_t(seconds);
    if (limit.rlim_max != RLIM_INFINITY && soft > limit.rlim_max)
        soft = limit.rlim_max;
    limit.rlim_cur = soft;
    ::setrlimit(RLIMIT_CPU, &limit);
}

void limitAddressSpace(qint64 bytes)
{
#ifndef KIVO_READER_UNDER_ASAN
    // (AddressSanitizer reserves terabytes of address space up front.)
    if (bytes <= 0)
        return;
    const rlimit limit {rlim_t(bytes), rlim_t(bytes)};
    ::setrlimit(RLIMIT_AS, &limit);
#else
    Q_UNUSED(bytes);
#endif
}

// A vdir collection keeps its colour in a one-line "color" file next to its
// items; a calendar without a colour of its own takes its folder's. Read once
// per folder and request, and only from a small regular file (a pipe named
// "color" would wait for a writer for ever).
QString folderColour(const QString& folder)
{
    static QHash<QString, QString> known;
    const auto it = known.constFind(folder);
    if (it != known.constEnd())
        return *it;
    QString colour;
    const QFileInfo info(QDir(folder).filePath(QStringLiteral("color")));
    QFile file(info.filePath());
    if (info.isFile() && info.size() <= 64 && file.open(QIODevice::ReadOnly))
        colour = ICalendarFile::colourText(file.read(64));
    known.insert(folder, colour);
    return colour;
}

// The events or to-dos of one calendar's text; calendarColour gives the
// colour of the events that name none of their own.
CalendarReaderProtocol::FileResult parsed(const QByteArray& text, const CalendarReaderProtocol::Request& request,
    CalendarReaderProtocol::FileResult result, const std::function<QString()>& calendarColour)
{
    const ICalendarFile calendar(text, request.maxLineBytes);
    if (!calendar.isValid()) {
        result.status = CalendarReaderProtocol::Status::invalid;
        return result;
    }
    if (request.kind == CalendarReaderProtocol::Kind::events) {
        result.events = calendar.occurrences(request.start, request.end, request.maxOccurrences);
        for (CalendarOccurrence& occurrence : result.events) {
            if (occurrence.calendarColor.isEmpty())
                occurrence.calendarColor = calendarColour();
        }
    } else {
        result.todos = calendar.openTodos(request.floatingZone);
    }
    return result;
}

// The items of one calendar of the desktop's data service, read like a
// file: they come from calendar servers, so they get the same limits.
CalendarReaderProtocol::FileResult readDesktopSource(const CalendarReaderProtocol::Request& request, int index)
{
    using Status = CalendarReaderProtocol::Status;
    CalendarReaderProtocol::FileResult result;
    result.index = index;
    static EdsCalendarReader reader;
    const std::optional<EdsCalendarReader::Calendar> calendar
        = reader.read(request.files[index], request.start, request.end);
    if (!calendar) {
        result.status = Status::unreadable;
        return result;
    }
    if (calendar->text.size() > request.maxFileBytes) {
        result.status = Status::tooLarge;
        return result;
    }
    const QString colour = ICalendarFile::colourText(calendar->colour.toUtf8());
    return parsed(calendar->text, request, std::move(result), [&colour] { return colour; });
}

CalendarReaderProtocol::FileResult readFile(const CalendarReaderProtocol::Request& request, int index)
{
    using Status = CalendarReaderProtocol::Status;
    const QString& path = request.files[index];
    if (DesktopSources::isAddress(path))
        return readDesktopSource(request, index);
    CalendarReaderProtocol::FileResult result;
    result.index = index;
    const QFileInfo info(path);
    if (info.size() > request.maxFileBytes) {
        result.status = Status::tooLarge;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = Status::unreadable;
        return result;
    }
    // Asked for the most it may hold, QFile sets that much aside first (a
    // 32 MB mapping for every small file); so the size looked at comes
    // first, and only a file that grew since is read on to the limit.
    QByteArray text = file.read(std::min(info.size(), request.maxFileBytes) + 1);
    if (text.size() > info.size() && text.size() <= request.maxFileBytes)
        text += file.read(request.maxFileBytes + 1 - text.size());
    if (text.size() > request.maxFileBytes) {
        result.status = Status::tooLarge;
        return result;
    }
    return parsed(text, request, std::move(result), [&info] { return folderColour(info.absolutePath()); });
}

} // namespace

int main()
{
    const std::optional<CalendarReaderProtocol::Request> request = CalendarReaderProtocol::decodeRequest(readRequest());
    if (!request)
        return 2;
    limitAddressSpace(request->maxAddressSpaceBytes);
    for (int i = 0; i < request->files.size(); ++i) {
        if (!writeAll(CalendarReaderProtocol::encodeBegin(i)))
            return 3;
        allowCpuSeconds(request->cpuSecondsPerFile);
        if (!writeAll(CalendarReaderProtocol::encodeResult(readFile(*request, i))))
            return 3;
    }
    return writeAll(CalendarReaderProtocol::encodeDone()) ? 0 : 3;
}
