#pragma once

#include "Platform/CalendarOccurrence.h"
#include "Platform/CalendarReaderProtocol.h"
#include "Platform/CalendarTodo.h"

#include <QList>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>

// Reads calendar files through the reader process (kivo-ical-reader), so no
// file, whatever it holds, can hang Kivo or exhaust its memory: the reader
// runs with limits on CPU time and address space, and is killed when one
// file takes longer than its wall-clock allowance. That file is refused; a
// new reader carries on with the files after it.
//
// read() blocks its (worker) thread until every file has an outcome, the
// time budget of one read is spent, or cancel is set (checked every 100 ms).
class CalendarReaderProcess
{
public:
    struct Limits {
        // A calendar of 5,000 events parses in about 0.3 s; the allowance
        // leaves room for slower machines and larger calendars, and a
        // hostile file costs no more than it.
        std::chrono::milliseconds wallTimePerFile {5000};
        int cpuSecondsPerFile = 3;
        qint64 maxAddressSpaceBytes = qint64(1) << 30;
        qint64 maxFileBytes = 32 * 1024 * 1024;
        int maxLineBytes = 64 * 1024;
        int maxOccurrences = 200000;
        // No further file is begun once one read has taken this long; the
        // files left are read the next time.
        std::chrono::milliseconds readBudget {60000};
    };

    enum class Outcome {
        read, // events or todos below
        invalid, // not iCalendar
        unreadable, // could not be opened; worth trying again
        refused, // too large, too slow or too hungry: skipped until it changes
        notRead, // not reached this time
    };

    struct FileOutcome {
        Outcome outcome = Outcome::notRead;
        QString reason; // why a file was refused or not read
        // Refused at its wall-clock allowance: a longer one might still
        // see it through.
        bool overTime = false;
        QList<CalendarOccurrence> events;
        QList<CalendarTodo> todos;
    };

    // What a caller hears while a read runs, on the reading thread: each
    // file's outcome as the reader hands it over (index into request.files),
    // and a tick at every poll, so a caller can hand over what is done while
    // the reader is stuck in a slow file.
    struct Progress {
        std::function<void(int index, const FileOutcome& outcome)> fileDone;
        std::function<void()> tick;
    };

    // request.files are read; its limit fields are taken from limits.
    static QList<FileOutcome> read(const QString& program, CalendarReaderProtocol::Request request,
        const Limits& limits, const std::atomic<bool>& cancel, const Progress& progress = {});

    // $KIVO_ICAL_READER when set, else kivo-ical-reader beside the running
    // program, else the installed one under libexec.
    static QString defaultProgram();
};
