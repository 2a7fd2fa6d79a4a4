#pragma once

#include "Platform/DesktopWallpaperSetting.h"

#include <QStringList>

class CommandRunner;

// The wallpaper of GNOME, Cinnamon and MATE: a key of the desktop's
// background schema names one picture for all monitors, which the shell (or
// caja) draws beneath the icons, spanned over the monitors. Every key is
// written and read back through the gsettings tool, in the tool's own
// notation, so what is put back is what was there to the letter.
class GsettingsWallpaperSetting : public DesktopWallpaperSetting
{
    Q_OBJECT
public:
    struct Schema {
        QString name; // "gnome", "cinnamon", "mate"
        QString schema;
        // The keys naming the picture, as URLs (GNOME's light and dark
        // keys) or as a path.
        QStringList pictureKeys;
        bool takesUrl = true;
        QString optionsKey; // how the picture is fitted
    };

    // The schema of that name; nullptr when there is none.
    static const Schema* schemaNamed(const QString& name);

    GsettingsWallpaperSetting(CommandRunner& runner, const Schema& schema, QObject* parent = nullptr);

    QString name() const override { return m_schema.name; }
    bool takesOnePicture() const override { return true; }
    void read(std::function<void(const QJsonObject& setting)> done) override;
    void show(const QList<Picture>& pictures, Done done) override;
    void restore(const QJsonObject& setting, Done done) override;
    QString picturePath(const QJsonObject& setting) const override;

    // A string in the tool's notation: quoted, with quotes and backslashes escaped.
    static QString quoted(const QString& text);

private:
    QStringList keys() const;

    CommandRunner& m_runner;
    const Schema& m_schema;
};
