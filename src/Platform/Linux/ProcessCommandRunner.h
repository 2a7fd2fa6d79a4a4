#pragma once

#include "Platform/CommandRunner.h"

#include <QObject>
#include <chrono>

// Helper tools as child processes (QProcess), each with a time limit after
// which that child alone is stopped. Output is capped; errors are discarded.
class ProcessCommandRunner : public QObject, public CommandRunner
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxOutputBytes = 64 * 1024;

    explicit ProcessCommandRunner(
        std::chrono::milliseconds timeLimit = std::chrono::seconds(10), QObject* parent = nullptr);

    void run(const QString& program, const QStringList& arguments, Callback done) override;
    bool hasProgram(const QString& program) const override;

private:
    std::chrono::milliseconds m_timeLimit;
};
