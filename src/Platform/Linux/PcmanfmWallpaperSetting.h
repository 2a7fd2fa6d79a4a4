#pragma once

#include "Platform/DesktopWallpaperSetting.h"

#include <optional>

class CommandRunner;
class ProcessTable;

// The wallpaper of LXQt's desktop, pcmanfm-qt --desktop. The running
// desktop takes a new picture from `pcmanfm-qt --set-wallpaper FILE` (the
// tool hands it over on the session bus); what the user had chosen is read
// from the profile's settings.conf, found through the desktop process's own
// arguments and environment. The desktop takes no empty wallpaper from
// outside, so a plain colour is put back as a picture of that colour.
class PcmanfmWallpaperSetting : public DesktopWallpaperSetting
{
    Q_OBJECT
public:
    // pictureFolder: where the colour picture goes.
    PcmanfmWallpaperSetting(
        CommandRunner& runner, const ProcessTable& processes, QString pictureFolder, QObject* parent = nullptr);

    QString name() const override { return QStringLiteral("pcmanfm-qt"); }
    bool takesOnePicture() const override { return true; }
    void read(std::function<void(const QJsonObject& setting)> done) override;
    void show(const QList<Picture>& pictures, Done done) override;
    void restore(const QJsonObject& setting, Done done) override;
    QString picturePath(const QJsonObject& setting) const override;

    // The running desktop's settings file; nullopt when no desktop runs.
    std::optional<QString> settingsFile() const;
    // The profile a pcmanfm-qt command line names ("default" when none).
    static QString profileOf(const QStringList& arguments);

private:
    void setWallpaper(const QString& path, const QString& mode, Done done);

    CommandRunner& m_runner;
    const ProcessTable& m_processes;
    QString m_pictureFolder;
};
