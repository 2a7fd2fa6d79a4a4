/*
 * Turns a list of commands into a sequence in which each command's answer starts the next one. The
 * state sits in a shared heap object that the pending callback owns, so it outlives the call that
 * created it and goes away after the last answer. Results collect in step order, go to the caller
 * once, and can then be reduced to a yes or no and a problem text.
 */
#include "Platform/Linux/CommandChain.h"

#include <QTimer>

namespace {

struct Chain : std::enable_shared_from_this<Chain> {
    // Held by reference and used again from callbacks, so the runner must outlive the chain.
    CommandRunner& runner;
    QList<CommandChain::Step> steps;
    bool stopOnFailure = true;
    CommandChain::Done done;
    QList<CommandRunner::Result> results;

    Chain(CommandRunner& toolRunner, QList<CommandChain::Step> chainSteps, bool stopAtFailure,
        CommandChain::Done whenDone)
        : runner(toolRunner)
        , steps(std::move(chainSteps))
        , stopOnFailure(stopAtFailure)
        , done(std::move(whenDone))
    {
    }

    void next()
    {
        // The number of results doubles as the index of the next step: with three steps and one
        // result, steps.at(1) runs; with three results the chain ends.
        if (results.size() == steps.size()) {
            finish();
            return;
        }
        const CommandChain::Step& step = steps.at(results.size());
        runner.run(step.program, step.arguments, [self = shared_from_this()](const CommandRunner::Result& result) {
            self->results << result;
            if (self->stopOnFailure && !result.succeeded())
                self->finish();
            else
                self->next();
        });
    }

    void finish()
    {
        // Empties done before calling it, so a repeated finish() reports nothing.
        if (done)
            std::exchange(done, nullptr)(results);
    }
};

} // namespace

void CommandChain::run(CommandRunner& runner, QList<Step> steps, bool stopOnFailure, Done done)
{
    auto chain = std::make_shared<Chain>(runner, std::move(steps), stopOnFailure, std::move(done));
    if (chain->steps.isEmpty()) {
        // Answered after run() returns, as the runner answers.
        QTimer::singleShot(0, [chain] { chain->finish(); });
        return;
    }
    chain->next();
}

bool CommandChain::allSucceeded(const QList<CommandRunner::Result>& results, qsizetype steps)
{
    if (results.size() != steps)
        return false;
    for (const CommandRunner::Result& result : results) {
        if (!result.succeeded())
            return false;
    }
    return true;
}

QString CommandChain::problemOf(
    const QList<CommandRunner::Result>& results, const QString& tool, const QString& refused)
{
    for (const CommandRunner::Result& result : results) {
        if (!result.started)
            return QStringLiteral("%1 is not installed").arg(tool);
    }
    return refused;
}

void CommandChain::runTool(
    CommandRunner& runner, QList<Step> steps, bool stopOnFailure, const QString& refused, Outcome done)
{
    // Count and program name are taken before steps is moved away. The count exposes a chain that
    // stopped early: two results for three steps is a failure.
    const qsizetype count = steps.size();
    const QString tool = steps.isEmpty() ? QString() : steps.first().program;
    run(runner, std::move(steps), stopOnFailure,
        [count, tool, refused, done = std::move(done)](const QList<CommandRunner::Result>& results) {
            const bool ok = allSucceeded(results, count);
            done(ok, ok ? QString() : problemOf(results, tool, refused));
        });
}
