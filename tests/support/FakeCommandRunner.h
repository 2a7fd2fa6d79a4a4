#pragma once

#include "Platform/CommandRunner.h"

#include <QList>
#include <QSet>
#include <deque>

// A command runner that runs nothing: calls wait in a queue until the test
// answers them, through a responder (finishAll) or one by one (finishNext).
class FakeCommandRunner : public CommandRunner
{
public:
    struct Call {
        QString program;
        QStringList arguments;
    };
    using Responder = std::function<Result(const Call&)>;

    void run(const QString& program, const QStringList& arguments, Callback done) override;
    bool hasProgram(const QString& program) const override { return programs.contains(program); }

    // Answers the oldest waiting call, with result or else the responder's answer.
    void finishNext(const Result& result);
    void finishNext();
    // Answers waiting calls with the responder until none is left (answers
    // may start new calls); returns how many were answered.
    int finishAll();

    static Result exited(int exitCode, const QByteArray& output = QByteArray());
    static Result notStarted();

    int pendingCount() const { return int(m_pending.size()); }

    QSet<QString> programs;
    Responder responder;
    QList<Call> calls; // every call ever made, in order

private:
    std::deque<std::pair<Call, Callback>> m_pending;
};
