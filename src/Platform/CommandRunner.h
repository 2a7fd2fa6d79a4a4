#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Runs small helper tools (gsettings, xfconf-query, ...) without blocking the
// caller. The program uses system(); tests script the answers.
class CommandRunner
{
public:
    struct Result {
        bool started = false; // false when the tool was not found or could not start
        bool timedOut = false; // stopped after the runner's time limit
        int exitCode = -1;
        QByteArray standardOutput;

        bool succeeded() const { return started && !timedOut && exitCode == 0; }
    };
    using Callback = std::function<void(const Result&)>;

    virtual ~CommandRunner() = default;

    // Starts program with arguments; done runs exactly once on the caller's
    // thread, after run() has returned.
    virtual void run(const QString& program, const QStringList& arguments, Callback done) = 0;
    // Whether program is found on PATH.
    virtual bool hasProgram(const QString& program) const = 0;

    static CommandRunner& system();
};
