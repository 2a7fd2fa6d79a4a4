#pragma once

#include "Platform/DesktopWallpaperSetting.h"

#include <QMap>

class CommandRunner;

// Xfce's wallpaper: xfdesktop draws, for each monitor and workspace, the
// picture its xfconf channel names under
// /backdrop/screen0/monitor<output>/workspace<n>/last-image, in the style
// image-style gives (3 stretches it over the monitor). xfdesktop follows
// every change of the channel at once; the same file name written twice is
// no change, so callers hand a new name for a new picture.
class XfconfWallpaperSetting : public DesktopWallpaperSetting
{
    Q_OBJECT
public:
    static constexpr int kStretched = 3;

    explicit XfconfWallpaperSetting(CommandRunner& runner, QObject* parent = nullptr);

    QString name() const override { return QStringLiteral("xfconf"); }
    void read(std::function<void(const QJsonObject& setting)> done) override;
    void show(const QList<Picture>& pictures, Done done) override;
    void restore(const QJsonObject& setting, Done done) override;
    QString picturePath(const QJsonObject& setting) const override;

    // The backdrop properties in xfconf-query's "-l -v" listing, by path.
    static QMap<QString, QString> parseListing(const QByteArray& output);

private:
    void readProperties(std::function<void(std::optional<QMap<QString, QString>>)> done);

    CommandRunner& m_runner;
};
