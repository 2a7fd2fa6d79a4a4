#pragma once

#include "Platform/CommandRunner.h"

#include <QList>
#include <functional>
#include <memory>

// Runs settings tools one after another, each once the one before has
// answered, and reports all their results at the end. A desktop setting made
// of many keys is written with one such chain, so the keys are never written
// out of order by tools running side by side.
class CommandChain
{
public:
    struct Step {
        QString program;
        QStringList arguments;
    };
    // Every step's result, in order; fewer than the steps when one failed and
    // the chain stopped there.
    using Done = std::function<void(const QList<CommandRunner::Result>& results)>;

    // stopOnFailure: a failed step ends the chain (the rest are not run).
    static void run(CommandRunner& runner, QList<Step> steps, bool stopOnFailure, Done done);

    // Whether every step ran and succeeded.
    static bool allSucceeded(const QList<CommandRunner::Result>& results, qsizetype steps);

    // Runs the steps of one settings tool and says in words what went
    // wrong: "<tool> is not installed" when it could not start, `refused`
    // when it said no. ok and an empty problem when every step succeeded.
    using Outcome = std::function<void(bool ok, const QString& problem)>;
    static void runTool(
        CommandRunner& runner, QList<Step> steps, bool stopOnFailure, const QString& refused, Outcome done);
    static QString problemOf(const QList<CommandRunner::Result>& results, const QString& tool, const QString& refused);
};
