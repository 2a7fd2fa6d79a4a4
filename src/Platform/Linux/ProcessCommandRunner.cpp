#include "Platform/Linux/ProcessCommandRunner.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

ProcessCommandRunner::ProcessCommandRunner(std::chrono::milliseconds timeLimit, QObject* parent)
    : QObject(parent)
    , m_timeLimit(timeLimit)
{
}

bool ProcessCommandRunner::hasProgram(const QString& program) const
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

void ProcessCommandRunner::run(const QString& program, const QStringList& arguments, Callback done)
{
    // Shared by the process's signals; whichever comes first answers, once.
    struct Pending {
        Callback done;
        Result result;
        void finish()
        {
            if (done) {
                Callback callback = std::move(done);
                done = nullptr;
                callback(result);
            }
        }
    };
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);

    // Resolved here so the tool is never looked up in the working folder.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        QTimer::singleShot(0, this, [pending] { pending->finish(); });
        return;
    }

    auto* process = new QProcess(this);
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setProgram(path);
    process->setArguments(arguments);

    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, process, [process, pending] {
        pending->result.timedOut = true;
        process->kill();
    });

    connect(process, &QProcess::readyReadStandardOutput, process, [process, pending] {
        const QByteArray chunk = process->readAllStandardOutput();
        const qint64 room = kMaxOutputBytes - pending->result.standardOutput.size();
        if (room > 0)
            pending->result.standardOutput += chunk.left(room);
    });
    connect(process, &QProcess::finished, process, [process, pending](int exitCode, QProcess::ExitStatus status) {
        const QByteArray rest = process->readAllStandardOutput();
        const qint64 room = kMaxOutputBytes - pending->result.standardOutput.size();
        if (room > 0)
            pending->result.standardOutput += rest.left(room);
        pending->result.started = true;
        pending->result.exitCode = status == QProcess::NormalExit ? exitCode : -1;
        process->deleteLater();
        pending->finish();
    });
    connect(process, &QProcess::errorOccurred, process, [process, pending](QProcess::ProcessError error) {
        // Other errors are followed by finished(), which answers.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        pending->finish();
    });

    limit->start(m_timeLimit);
    process->start();
}
