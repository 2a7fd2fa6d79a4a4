#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class CommandRunner;

// A desktop's own wallpaper setting, fed pictures of ours where the desktop's
// program draws the icons over its wallpaper. What the user had set is read
// first, kept as an opaque record, and put back from it later (at quit, or
// at the next start after a crash). Every call is asynchronous; its answer
// comes back on the caller's thread.
class DesktopWallpaperSetting : public QObject
{
    Q_OBJECT
public:
    // One screen's picture.
    struct Picture {
        QString screenName; // the output's name ("DP-1")
        QRect geometry; // where the screen lies on the whole desktop
        QString path; // a PNG file of the screen's size
    };
    using Done = std::function<void(bool ok, const QString& problem)>;

    using QObject::QObject;

    // The setting's short name ("xfconf", "gnome", ...).
    virtual QString name() const = 0;
    // Whether the desktop takes one picture for all screens: the caller then
    // hands a single picture covering the whole desktop.
    virtual bool takesOnePicture() const { return false; }

    // The user's setting as it is now; an empty object when it could not be
    // read (nothing may then be changed, or the user's choice would be lost).
    virtual void read(std::function<void(const QJsonObject& setting)> done) = 0;
    // Shows the pictures on the desktop.
    virtual void show(const QList<Picture>& pictures, Done done) = 0;
    // Puts back a setting that read() gave.
    virtual void restore(const QJsonObject& setting, Done done) = 0;
    // The picture file a setting read() gave shows (the first, where it
    // names several); empty for a plain colour or one it cannot tell.
    virtual QString picturePath(const QJsonObject& setting) const = 0;
    // Whether a setting read() gave names a file under `folder` (as a path
    // or a file URL): then it is ours, not the user's.
    bool names(const QJsonObject& setting, const QString& folder) const;

    // The setting of that name, run through `runner` where it uses a tool
    // and keeping pictures of its own (a plain colour) in pictureFolder;
    // null for a name this system does not know.
    static std::unique_ptr<DesktopWallpaperSetting> create(
        const QString& name, CommandRunner& runner, const QString& pictureFolder);

protected:
    // A picture named in a setting's text: a file URL or a path, with the
    // quotes of the desktop's notation around it taken off.
    static QString localPicture(const QString& text);
};
