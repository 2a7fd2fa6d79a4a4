#pragma once

#include "Platform/DesktopWallpaperSetting.h"

#include <QDBusConnection>

// KDE Plasma's wallpaper: each desktop containment (one per screen) names
// its wallpaper plugin and, for the picture plugin, the picture. Both are
// read and written through the shell's desktop scripting call on the
// session bus; the scripts print what they found as JSON.
class PlasmaWallpaperSetting : public DesktopWallpaperSetting
{
    Q_OBJECT
public:
    explicit PlasmaWallpaperSetting(QDBusConnection bus, QObject* parent = nullptr);

    QString name() const override { return QStringLiteral("plasma"); }
    void read(std::function<void(const QJsonObject& setting)> done) override;
    void show(const QList<Picture>& pictures, Done done) override;
    void restore(const QJsonObject& setting, Done done) override;
    QString picturePath(const QJsonObject& setting) const override;

    // The scripts, for the tests: each value is passed as JSON, never
    // spliced into the code as text.
    static QString readScript();
    static QString showScript(const QList<Picture>& pictures);
    static QString restoreScript(const QJsonObject& setting);

private:
    void evaluate(const QString& script, std::function<void(bool ok, const QString& output)> done);

    QDBusConnection m_bus;
};
