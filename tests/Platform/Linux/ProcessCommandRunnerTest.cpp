/*
 * Runs real programs (sh, head, sleep) through the runner and checks the answers for output, exit
 * status, a missing tool, too much output and a tool that hangs. The runner answers through a
 * callback, which runAndWait turns into a return value by serving the event loop until the answer
 * is there.
 */
#include "Platform/Linux/ProcessCommandRunner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

namespace {

// Runs one command and waits for its answer (the guard only stops a broken
// test from hanging; nothing is timed).
std::optional<CommandRunner::Result> runAndWait(ProcessCommandRunner& runner, const QString& program,
    const QStringList& arguments, bool* answeredDuringRun = nullptr)
{
    std::optional<CommandRunner::Result> answer;
    // Stays false while run() is still on the stack, so a callback that sees it false was called
    // from inside run().
    bool returned = false;
    runner.run(program, arguments, [&](const CommandRunner::Result& result) {
        if (answeredDuringRun && !returned)
            *answeredDuringRun = true;
        answer = result;
    });
    returned = true;
    QDeadlineTimer guard(20000);
    while (!answer && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Empty if the guard ran out, so callers assert on it before they look inside.
    return answer;
}

TEST(ProcessCommandRunner, ReportsOutputAndExitStatus)
{
    ProcessCommandRunner runner;
    const auto printed
        = runAndWait(runner, QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf 2; echo oops >&2")});
    ASSERT_TRUE(printed);
    EXPECT_TRUE(printed->succeeded());
    EXPECT_EQ(printed->standardOutput, QByteArray("2")); // errors are not mixed in

    // A non-zero exit still counts as started; only succeeded() turns false.
    const auto failed = runAndWait(runner, QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->started);
    EXPECT_EQ(failed->exitCode, 3);
    EXPECT_FALSE(failed->succeeded());
}

TEST(ProcessCommandRunner, AMissingToolIsAnsweredLaterAsNotStarted)
{
    ProcessCommandRunner runner;
    EXPECT_TRUE(runner.hasProgram(QStringLiteral("sh")));
    EXPECT_FALSE(runner.hasProgram(QStringLiteral("kivo-no-such-tool")));
    bool answeredDuringRun = false;
    const auto missing = runAndWait(runner, QStringLiteral("kivo-no-such-tool"), {}, &answeredDuringRun);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->started);
    EXPECT_FALSE(missing->succeeded());
    EXPECT_FALSE(answeredDuringRun);
}

TEST(ProcessCommandRunner, OutputIsCappedAndAHangingToolIsStopped)
{
    ProcessCommandRunner runner;
    // Asks for more bytes than the runner keeps. The surplus is dropped, yet the tool still counts
    // as successful.
    const auto flood = runAndWait(
        runner, QStringLiteral("head"), {QStringLiteral("-c"), QStringLiteral("300000"), QStringLiteral("/dev/zero")});
    ASSERT_TRUE(flood);
    EXPECT_TRUE(flood->succeeded());
    EXPECT_EQ(flood->standardOutput.size(), ProcessCommandRunner::kMaxOutputBytes);

    // The limit of 100 ms lies far below both the 60 s sleep and the 20 s guard, so an answer can
    // only come from the runner giving up.
    ProcessCommandRunner impatient(std::chrono::milliseconds(100));
    const auto hung = runAndWait(impatient, QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(hung);
    EXPECT_TRUE(hung->timedOut);
    EXPECT_FALSE(hung->succeeded());
}

} // namespace
