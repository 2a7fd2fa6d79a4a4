#pragma once

#include "Platform/DesktopWallpaperSetting.h"

#include <QImage>
#include <QJsonArray>
#include <QTimer>

// A desktop's wallpaper setting held in memory: what it names now
// (`current`), every set of pictures it was handed, and whether it answers.
class FakeDesktopWallpaperSetting : public DesktopWallpaperSetting
{
public:
    explicit FakeDesktopWallpaperSetting(QString settingName = QStringLiteral("fake"), bool onePicture = false)
        : m_name(std::move(settingName))
        , m_onePicture(onePicture)
    {
    }

    QJsonObject current {{QStringLiteral("picture"), QStringLiteral("/home/u/Pictures/lake.jpg")}};
    bool readable = true;
    bool refuses = false;
    QList<QList<Picture>> shown;
    QList<QJsonObject> restored;
    // Where restore() also writes, for a setting that is gone once it has
    // answered (as one made to put back a record is).
    QList<QJsonObject>* restoredElsewhere = nullptr;

    QString name() const override { return m_name; }
    bool takesOnePicture() const override { return m_onePicture; }
    void read(std::function<void(const QJsonObject&)> done) override
    {
        const QJsonObject answer = readable ? current : QJsonObject();
        QTimer::singleShot(0, this, [answer, done = std::move(done)] { done(answer); });
    }
    void show(const QList<Picture>& pictures, Done done) override
    {
        shown << pictures;
        if (!refuses) {
            QJsonArray paths;
            for (const Picture& picture : pictures)
                paths.append(picture.path);
            current = QJsonObject {{QStringLiteral("picture"), paths.first()}, {QStringLiteral("all"), paths}};
        }
        QTimer::singleShot(0, this, [ok = !refuses, done = std::move(done)] { done(ok, ok ? QString() : "refused"); });
    }
    void restore(const QJsonObject& setting, Done done) override
    {
        restored << setting;
        if (restoredElsewhere)
            *restoredElsewhere << setting;
        current = setting;
        QTimer::singleShot(0, this, [done = std::move(done)] { done(true, QString()); });
    }
    QString picturePath(const QJsonObject& setting) const override
    {
        return setting.value(QStringLiteral("picture")).toString();
    }

private:
    QString m_name;
    bool m_onePicture;
};
