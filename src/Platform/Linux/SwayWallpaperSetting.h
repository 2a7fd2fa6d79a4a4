#pragma once

#include "Platform/DesktopWallpaperSetting.h"

class CommandRunner;

// Sway's wallpaper: each output's background, set with swaymsg's "output
// <name> bg <file> <mode>" over the compositor's socket. Sway does not say
// which background an output shows now, only what its configuration says,
// so that (the "output ... bg" lines of the loaded configuration) is what
// is read and put back.
class SwayWallpaperSetting : public DesktopWallpaperSetting
{
    Q_OBJECT
public:
    SwayWallpaperSetting(CommandRunner& runner, QString socket, QObject* parent = nullptr);

    QString name() const override { return QStringLiteral("sway"); }
    void read(std::function<void(const QJsonObject& setting)> done) override;
    void show(const QList<Picture>& pictures, Done done) override;
    void restore(const QJsonObject& setting, Done done) override;
    QString picturePath(const QJsonObject& setting) const override;

    // The outputs' background lines of a configuration: [output, rest] pairs.
    static QList<QStringList> backgroundLines(const QString& configuration);

private:
    QStringList command(const QStringList& words) const;

    CommandRunner& m_runner;
    QString m_socket;
};
