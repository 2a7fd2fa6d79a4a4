#include "Platform/Linux/XdgAutostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The entry's keys in its [Desktop Entry] group; other groups are ignored.
QHash<QString, QString> desktopEntryKeys(const QByteArray& contents)
{
    QHash<QString, QString> keys;
    bool inEntry = false;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inEntry || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first occurrence wins, as in the desktop's own readers.
        if (!keys.contains(key))
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    return keys;
}

} // namespace

XdgAutostart::XdgAutostart(const QString& filePath, const QString& program)
    : m_filePath(filePath)
    , m_program(program)
{
}

QString XdgAutostart::defaultFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base) + QStringLiteral("/autostart/kivo.desktop");
}

QString XdgAutostart::currentProgram()
{
    return programToStart(qEnvironmentVariable("APPIMAGE"), QCoreApplication::applicationFilePath(),
        QStandardPaths::findExecutable(QStringLiteral("kivo")));
}

QString XdgAutostart::programToStart(const QString& appImage, const QString& running, const QString& onPath)
{
    if (!appImage.isEmpty() && QDir::isAbsolutePath(appImage))
        return appImage;
    if (isInstalled(running))
        return running;
    if (isInstalled(onPath))
        return QFileInfo(onPath).absoluteFilePath();
    return {};
}

bool XdgAutostart::isInstalled(const QString& program)
{
    if (program.isEmpty() || !QDir::isAbsolutePath(program))
        return false;
    const QFileInfo info(program);
    const QDir bin = info.absoluteDir();
    if (bin.dirName() != QLatin1String("bin") || !info.isExecutable())
        return false;
    return QFileInfo::exists(bin.absoluteFilePath(QStringLiteral("../share/applications/kivo.desktop")));
}

std::optional<QString> XdgAutostart::execValue(const QString& program)
{
    if (program.isEmpty() || !QDir::isAbsolutePath(program))
        return std::nullopt;
    // First the quoting rule: inside double quotes, " ` $ and \ take a
    // backslash; a literal percent sign is "%%" so it is no field code.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // Then the string-value rule, which readers undo first: every backslash
    // is doubled, so one backslash in the path is four in the file.
    QString value;
    value.reserve(quoted.size() + 8);
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QLatin1Char('\\');
        value += c;
    }
    return value;
}

QByteArray XdgAutostart::entryContents(const QString& exec)
{
    QByteArray contents;
    contents += "[Desktop Entry]\n";
    contents += "Type=Application\n";
    contents += "Name=Kivo\n";
    contents += "Exec=" + exec.toUtf8() + '\n';
    contents += "Terminal=false\n";
    contents += "X-GNOME-Autostart-enabled=true\n";
    return contents;
}

LoginItem::Status XdgAutostart::status() const
{
    QFile file(m_filePath);
    if (!file.exists())
        return Status::NotRegistered;
    if (!file.open(QIODevice::ReadOnly))
        return Status::Disabled;
    const QHash<QString, QString> keys = desktopEntryKeys(file.read(64 * 1024));
    const std::optional<QString> ours = execValue(m_program);
    if (keys.value(QStringLiteral("Hidden")) == QLatin1String("true")
        || keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false") || !ours
        || keys.value(QStringLiteral("Exec")) != *ours)
        return Status::Disabled;
    return Status::Enabled;
}

bool XdgAutostart::registerItem(QString& error)
{
    if (m_program.isEmpty()) {
        error = QStringLiteral("Kivo is not installed, so it cannot start at login; install it with cmake --install");
        return false;
    }
    const std::optional<QString> exec = execValue(m_program);
    if (!exec) {
        error = QStringLiteral("the program path cannot be written in an autostart entry: %1").arg(m_program);
        return false;
    }
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    // Written whole to a temporary file and renamed, so a session starting
    // meanwhile never reads half an entry.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    file.write(entryContents(*exec));
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool XdgAutostart::unregisterItem(QString& error)
{
    QFile file(m_filePath);
    if (!file.exists())
        return true;
    if (!file.remove()) {
        error = file.errorString();
        return false;
    }
    return true;
}
