#include "Platform/CalendarReaderProcess.h"

#include "Core/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

constexpr int kPollMs = 100;
constexpr int kStartTimeoutMs = 5000;

using Outcome = CalendarReaderProcess::Outcome;
using FileOutcome = CalendarReaderProcess::FileOutcome;

// Runs in the reader between fork and exec: only async-signal-safe calls.
void prepareChild()
{
    // A reader stopped for overrunning leaves no core file behind.
    const rlimit noCore {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // Nor does it outlive Kivo.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(2000);
}

QString seconds(std::chrono::milliseconds ms)
{
    return QString::number(double(ms.count()) / 1000.0, 'g', 3);
}

FileOutcome fromResult(const CalendarReaderProtocol::FileResult& result, qint64 maxFileBytes)
{
    FileOutcome outcome;
    switch (result.status) {
    case CalendarReaderProtocol::Status::ok:
        outcome.outcome = Outcome::read;
        outcome.events = result.events;
        outcome.todos = result.todos;
        break;
    case CalendarReaderProtocol::Status::invalid:
        outcome.outcome = Outcome::invalid;
        break;
    case CalendarReaderProtocol::Status::unreadable:
        outcome.outcome = Outcome::unreadable;
        break;
    case CalendarReaderProtocol::Status::tooLarge:
        outcome.outcome = Outcome::refused;
        // Limits below a megabyte (tests use them) are named in bytes.
        outcome.reason = maxFileBytes >= 1024 * 1024
            ? QStringLiteral("is larger than %1 MB").arg(maxFileBytes / (1024 * 1024))
            : QStringLiteral("is larger than %1 bytes").arg(maxFileBytes);
        break;
    }
    return outcome;
}

} // namespace

#ifndef KIVO_READER_FROM_BIN
#define KIVO_READER_FROM_BIN "../libexec/kivo"
#endif

QString CalendarReaderProcess::defaultProgram()
{
    const QString overridden = qEnvironmentVariable("KIVO_ICAL_READER");
    if (!overridden.isEmpty())
        return overridden;
    // Beside the program in a build folder; in an install it is a private
    // helper under libexec, found relative to the program so a moved prefix
    // still finds it.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/kivo-ical-reader");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
        + QStringLiteral(KIVO_READER_FROM_BIN) + QStringLiteral("/kivo-ical-reader"));
}

QList<FileOutcome> CalendarReaderProcess::read(const QString& program, CalendarReaderProtocol::Request request,
    const Limits& limits, const std::atomic<bool>& cancel, const Progress& progress)
{
    request.maxLineBytes = limits.maxLineBytes;
    request.maxOccurrences = limits.maxOccurrences;
    request.maxFileBytes = limits.maxFileBytes;
    request.cpuSecondsPerFile = limits.cpuSecondsPerFile;
    request.maxAddressSpaceBytes = limits.maxAddressSpaceBytes;
    const QStringList files = request.files;
    QList<FileOutcome> outcomes(files.size());

    QElapsedTimer budget;
    budget.start();
    int next = 0; // the first file without an outcome
    while (next < files.size()) {
        if (cancel.load() || budget.elapsed() > limits.readBudget.count())
            break;
        request.files = files.mid(next);

        QProcess process;
        process.setProgram(program);
        process.setStandardErrorFile(QProcess::nullDevice());
        process.setChildProcessModifier(prepareChild);
        process.start(QIODevice::ReadWrite);
        if (!process.waitForStarted(kStartTimeoutMs)) {
            const QString reason = QStringLiteral("the calendar reader %1 cannot be started").arg(program);
            // Said once: without the reader no calendar is read at all.
            static std::atomic<bool> reported {false};
            if (!reported.exchange(true))
                qCWarning(lcPlatform).noquote() << reason + QStringLiteral(" (") + process.errorString()
                        + QStringLiteral("); calendars are not read");
            for (int i = next; i < files.size(); ++i)
                outcomes[i].reason = reason;
            return outcomes;
        }
        process.write(CalendarReaderProtocol::encodeRequest(request));
        process.closeWriteChannel();

        QByteArray buffer;
        int current = -1; // index into request.files of the file being read
        int lastDone = -1;
        bool finished = false;
        bool malformed = false;
        QElapsedTimer fileTimer;
        QString failure;
        bool overTime = false;
        for (;;) {
            if (cancel.load()) {
                stop(process);
                return outcomes;
            }
            if (current >= 0 && fileTimer.elapsed() > limits.wallTimePerFile.count()) {
                failure = QStringLiteral("took longer than %1 s to read").arg(seconds(limits.wallTimePerFile));
                overTime = true;
                stop(process);
                break;
            }
            // Once the reader has exited, what it wrote is read one last time.
            const bool exited = process.state() == QProcess::NotRunning;
            if (!exited)
                process.waitForReadyRead(kPollMs);
            buffer += process.readAllStandardOutput();
            QList<CalendarReaderProtocol::Frame> frames;
            if (!CalendarReaderProtocol::takeFrames(buffer, frames, int(request.files.size()))) {
                malformed = true;
                stop(process);
                break;
            }
            for (const CalendarReaderProtocol::Frame& frame : frames) {
                switch (frame.type) {
                case CalendarReaderProtocol::Frame::Type::begin:
                    current = frame.index;
                    fileTimer.restart();
                    break;
                case CalendarReaderProtocol::Frame::Type::result:
                    if (frame.index != current) {
                        malformed = true;
                        break;
                    }
                    outcomes[next + current] = fromResult(frame.result, limits.maxFileBytes);
                    if (progress.fileDone)
                        progress.fileDone(next + current, outcomes[next + current]);
                    lastDone = current;
                    current = -1;
                    break;
                case CalendarReaderProtocol::Frame::Type::done:
                    finished = true;
                    break;
                }
            }
            if (malformed) {
                stop(process);
                break;
            }
            if (finished)
                break;
            if (progress.tick)
                progress.tick();
            // Between two files: the budget of this read may end it here.
            if (current < 0 && budget.elapsed() > limits.readBudget.count()) {
                stop(process);
                break;
            }
            if (exited) {
                failure = QStringLiteral("stopped the calendar reader (it ran out of time or memory)");
                break;
            }
        }
        stop(process);

        if (finished && !malformed) {
            next = int(files.size());
            break;
        }
        if (current >= 0) {
            // The file the reader was in when it had to stop is the culprit.
            FileOutcome& refused = outcomes[next + current];
            refused.outcome = Outcome::refused;
            refused.reason = malformed ? QStringLiteral("made the calendar reader answer garbage") : failure;
            refused.overTime = overTime && !malformed;
            if (progress.fileDone)
                progress.fileDone(next + current, refused);
            next += current + 1;
            continue;
        }
        if (lastDone < 0) {
            // Stopped before it began any file: starting it again would not help.
            break;
        }
        next += lastDone + 1;
    }
    return outcomes;
}
