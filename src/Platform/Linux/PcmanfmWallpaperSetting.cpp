/*
 * Reads, changes and puts back the wallpaper of a running pcmanfm-qt desktop. Reading goes to the
 * settings file of the profile that the desktop process was started with, while changes go through
 * the pcmanfm-qt command line. The object that read() hands out is what restore() and
 * picturePath() take back, so their keys "wallpaper", "mode" and "color" must stay the same.
 * Results are delivered through callbacks, and those that need no command are put off to the event
 * loop, so a caller is not called back before its own call has returned.
 */
#include "Platform/Linux/PcmanfmWallpaperSetting.h"

#include "Platform/CommandRunner.h"
#include "Platform/Linux/ProcessTable.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QSettings>
#include <QTimer>

namespace {

const QString kProgram = QStringLiteral("pcmanfm-qt");
// Tells the process that draws the desktop from ordinary file manager windows of the same program.
const QString kDesktopArgument = QStringLiteral("--desktop");

} // namespace

PcmanfmWallpaperSetting::PcmanfmWallpaperSetting(
    CommandRunner& runner, const ProcessTable& processes, QString pictureFolder, QObject* parent)
    : DesktopWallpaperSetting(parent)
    , m_runner(runner)
    , m_processes(processes)
    , m_pictureFolder(std::move(pictureFolder))
{
}

// Starts at 1 because the first argument is the program itself. The first match wins, and
// "--profile=work", "--profile work", "-p work" and "-pwork" all give "work".
QString PcmanfmWallpaperSetting::profileOf(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // 10 is the length of "--profile=".
        if (argument.startsWith(QLatin1String("--profile=")))
            return argument.mid(10);
        // Has to come before the joined form below, which would take a separate "-p" for one with
        // an empty name.
        if ((argument == QLatin1String("--profile") || argument == QLatin1String("-p")) && i + 1 < arguments.size())
            return arguments.at(i + 1);
        if (argument.startsWith(QLatin1String("-p")) && !argument.startsWith(QLatin1String("--")))
            return argument.mid(2);
    }
    return QStringLiteral("default");
}

std::optional<QString> PcmanfmWallpaperSetting::settingsFile() const
{
    const auto desktop = m_processes.find(kProgram, kDesktopArgument);
    if (!desktop)
        return std::nullopt;
    // The desktop's own environment decides where its settings are, as it may differ from this
    // program's. With no XDG_CONFIG_HOME, a HOME of /home/user and the profile "lxqt", the file is
    // /home/user/.config/pcmanfm-qt/lxqt/settings.conf.
    QString config = m_processes.environment(desktop->pid, QStringLiteral("XDG_CONFIG_HOME"));
    if (config.isEmpty()) {
        const QString home = m_processes.environment(desktop->pid, QStringLiteral("HOME"));
        config = (home.isEmpty() ? QDir::homePath() : home) + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/pcmanfm-qt/") + profileOf(desktop->arguments) + QStringLiteral("/settings.conf");
}

// With no desktop running, the setting handed over is an empty object. With one running it has all
// three keys, and a value that is not in the file is an empty string.
void PcmanfmWallpaperSetting::read(std::function<void(const QJsonObject& setting)> done)
{
    QJsonObject setting;
    if (const auto file = settingsFile()) {
        // A desktop that never saved its settings shows its defaults: no
        // picture, a colour.
        QSettings settings(*file, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Desktop"));
        setting = QJsonObject {
            {QStringLiteral("wallpaper"), settings.value(QStringLiteral("Wallpaper")).toString()},
            {QStringLiteral("mode"), settings.value(QStringLiteral("WallpaperMode")).toString()},
            {QStringLiteral("color"), settings.value(QStringLiteral("BgColor")).toString()},
        };
    }
    // The timer belongs to this object, so done is not called if the object is destroyed first.
    QTimer::singleShot(0, this, [setting, done = std::move(done)] { done(setting); });
}

void PcmanfmWallpaperSetting::setWallpaper(const QString& path, const QString& mode, Done done)
{
    // Looked up afresh for each change, since the desktop may have ended or restarted with another
    // profile since the last call.
    const auto desktop = m_processes.find(kProgram, kDesktopArgument);
    if (!desktop) {
        QTimer::singleShot(
            0, this, [done = std::move(done)] { done(false, QStringLiteral("pcmanfm-qt is not running")); });
        return;
    }
    // Only to a running desktop: with none, the tool would start a file
    // manager of its own.
    QStringList arguments {
        QStringLiteral("--profile=") + profileOf(desktop->arguments), QStringLiteral("--set-wallpaper=") + path};
    // A mode that was saved empty is left out rather than sent as an empty option.
    if (!mode.isEmpty())
        arguments << QStringLiteral("--wallpaper-mode=") + mode;
    // For the profile "lxqt" this runs pcmanfm-qt --profile=lxqt --set-wallpaper=PATH, followed by
    // --wallpaper-mode=stretch when that mode is given. The callback holds only done, so it does
    // not depend on this object still being there.
    m_runner.run(kProgram, arguments, [done = std::move(done)](const CommandRunner::Result& result) {
        done(result.succeeded(), result.succeeded() ? QString() : QStringLiteral("pcmanfm-qt refused the wallpaper"));
    });
}

// Only the first picture is used; further ones in the list are ignored.
void PcmanfmWallpaperSetting::show(const QList<Picture>& pictures, Done done)
{
    if (pictures.isEmpty()) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(false, QStringLiteral("no picture")); });
        return;
    }
    setWallpaper(pictures.first().path, QStringLiteral("stretch"), std::move(done));
}

void PcmanfmWallpaperSetting::restore(const QJsonObject& setting, Done done)
{
    const QString wallpaper = setting.value(QStringLiteral("wallpaper")).toString();
    const QString mode = setting.value(QStringLiteral("mode")).toString();
    // A saved picture that has since been deleted or moved is treated like none, and the colour is
    // shown instead.
    if (!wallpaper.isEmpty() && QFileInfo(wallpaper).isFile()) {
        setWallpaper(wallpaper, mode, std::move(done));
        return;
    }
    // The user had no picture, only the desktop's colour.
    QColor colour(setting.value(QStringLiteral("color")).toString());
    // An empty setting, as read() gives without a desktop, has no colour either and ends up black.
    if (!colour.isValid())
        colour = Qt::black;
    // The command used here sets pictures, so the colour is made into one. The size matters little
    // because a single colour looks the same when stretched.
    QImage plain(64, 64, QImage::Format_RGB32);
    plain.fill(colour);
    const QString path = QDir(m_pictureFolder).filePath(QStringLiteral("desktop-colour.png"));
    // The folder is created on first need, and the file name is fixed, so each restore overwrites
    // the last picture instead of adding another.
    if (!QDir().mkpath(m_pictureFolder) || !plain.save(path, "PNG")) {
        QTimer::singleShot(0, this, [done = std::move(done)] {
            done(false, QStringLiteral("the desktop's colour could not be saved as a picture"));
        });
        return;
    }
    // The saved mode is not used here: a small picture that was centred, say, would not cover the
    // screen.
    setWallpaper(path, QStringLiteral("stretch"), std::move(done));
}

// Works from the setting passed in and does not ask the desktop.
QString PcmanfmWallpaperSetting::picturePath(const QJsonObject& setting) const
{
    return localPicture(setting.value(QStringLiteral("wallpaper")).toString());
}
