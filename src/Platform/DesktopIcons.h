#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The desktop's own "show icons on the desktop" setting, so the wallpaper is
// not covered. Where the desktop has no such setting, isSupported() is false
// and the app hides its switch rather than pretend. Nothing here ever stops a
// file manager. Reads and writes run asynchronously; answers come back on the
// caller's thread.
class DesktopIcons : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isSupported() const = 0;
    // A short name of the setting in use ("xfdesktop", "nemo", ...), empty when unsupported.
    virtual QString backendName() const = 0;
    // Whether the desktop shows its icons now; a setting that cannot be read
    // counts as shown.
    virtual void queryVisible(std::function<void(bool visible)> done) = 0;
    // Shows or hides the icons; ok is false when the change was refused.
    virtual void setVisible(bool visible, std::function<void(bool ok)> done) = 0;
    // The program found drawing the icons ("xfdesktop", "caja", ...; empty
    // when none): its own setting is the one to use, whatever the session
    // calls itself.
    virtual void followProgram(const QString& iconProgram) { Q_UNUSED(iconProgram); }

    // The session's desktop (chosen from XDG_CURRENT_DESKTOP).
    static DesktopIcons& system();
};
