#include "support/FakeCommandRunner.h"

void FakeCommandRunner::run(const QString& program, const QStringList& arguments, Callback done)
{
    const Call call {program, arguments};
    calls.append(call);
    m_pending.emplace_back(call, std::move(done));
}

void FakeCommandRunner::finishNext(const Result& result)
{
    if (m_pending.empty())
        return;
    auto [call, done] = std::move(m_pending.front());
    m_pending.pop_front();
    done(result);
}

void FakeCommandRunner::finishNext()
{
    if (!m_pending.empty())
        finishNext(responder ? responder(m_pending.front().first) : notStarted());
}

int FakeCommandRunner::finishAll()
{
    int answered = 0;
    while (!m_pending.empty()) {
        finishNext();
        ++answered;
    }
    return answered;
}

CommandRunner::Result FakeCommandRunner::exited(int exitCode, const QByteArray& output)
{
    Result result;
    result.started = true;
    result.exitCode = exitCode;
    result.standardOutput = output;
    return result;
}

CommandRunner::Result FakeCommandRunner::notStarted()
{
    return Result {};
}
