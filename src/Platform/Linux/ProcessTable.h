#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The processes of this user, as /proc lists them: which desktop programs
// run, with what arguments, and where they keep their settings. Processes of
// other users are skipped (their details are not ours to read).
class ProcessTable
{
public:
    struct Process {
        qint64 pid = 0;
        QString name; // the program's short name (comm)
        QStringList arguments; // argv, the program first
    };

    // root: where the process folders are (tests pass a folder of their own).
    explicit ProcessTable(QString root = QStringLiteral("/proc"));

    QList<Process> processes() const;
    std::optional<Process> process(qint64 pid) const;
    // A variable of a process's environment; empty when unset or unreadable.
    QString environment(qint64 pid, const QString& variable) const;
    // The first process of that name whose arguments contain `argument`
    // (any argument when empty).
    std::optional<Process> find(const QString& name, const QString& argument = QString()) const;

private:
    QString m_root;
};
