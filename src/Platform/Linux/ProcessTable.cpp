#include "Platform/Linux/ProcessTable.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {

// Each of these files is a few hundred bytes; a process whose environment
// is larger is cut off there, which only loses variables we never read.
constexpr qint64 kProcFileLimit = 256 * 1024;

QByteArray readProcFile(const QString& path)
{
    // /proc files report a size of 0: read them to the end, bounded.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kProcFileLimit);
}

QList<QByteArray> nulSeparated(const QByteArray& bytes)
{
    QList<QByteArray> parts = bytes.split('\0');
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

} // namespace

ProcessTable::ProcessTable(QString root)
    : m_root(std::move(root))
{
}

std::optional<ProcessTable::Process> ProcessTable::process(qint64 pid) const
{
    const QString folder = m_root + QLatin1Char('/') + QString::number(pid);
    const QFileInfo info(folder);
    if (!info.isDir() || info.ownerId() != ::getuid())
        return std::nullopt;
    Process process;
    process.pid = pid;
    process.name = QString::fromUtf8(readProcFile(folder + QStringLiteral("/comm"))).trimmed();
    for (const QByteArray& argument : nulSeparated(readProcFile(folder + QStringLiteral("/cmdline"))))
        process.arguments << QString::fromLocal8Bit(argument);
    if (process.name.isEmpty())
        return std::nullopt;
    return process;
}

QList<ProcessTable::Process> ProcessTable::processes() const
{
    QList<Process> found;
    const QStringList entries = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        if (auto process = this->process(pid))
            found << *process;
    }
    return found;
}

QString ProcessTable::environment(qint64 pid, const QString& variable) const
{
    const QByteArray prefix = variable.toLocal8Bit() + '=';
    const QString path = m_root + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/environ");
    for (const QByteArray& entry : nulSeparated(readProcFile(path))) {
        if (entry.startsWith(prefix))
            return QString::fromLocal8Bit(entry.mid(prefix.size()));
    }
    return {};
}

std::optional<ProcessTable::Process> ProcessTable::find(const QString& name, const QString& argument) const
{
    for (const Process& process : processes()) {
        if (process.name != name)
            continue;
        if (argument.isEmpty() || process.arguments.mid(1).contains(argument))
            return process;
    }
    return std::nullopt;
}
