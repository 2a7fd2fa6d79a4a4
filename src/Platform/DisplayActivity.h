#pragma once

#include <QObject>

// Whether anybody can see the screens: they are blanked (screen saver,
// power saving) or the session is locked or switched away from. Animations
// stop while either holds.
//
// system() watches org.freedesktop.ScreenSaver and logind on Linux and
// reports "awake and active" when neither answers. Tests use
// FakeDisplayActivity.
class DisplayActivity : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool screensAsleep READ screensAsleep NOTIFY screensAsleepChanged)
    Q_PROPERTY(bool sessionInactive READ sessionInactive NOTIFY sessionInactiveChanged)
public:
    using QObject::QObject;

    bool screensAsleep() const { return m_screensAsleep; }
    bool sessionInactive() const { return m_sessionInactive; }

    static DisplayActivity& system();

Q_SIGNALS:
    void screensAsleepChanged();
    void sessionInactiveChanged();

protected:
    void setScreensAsleep(bool asleep);
    void setSessionInactive(bool inactive);

private:
    bool m_screensAsleep = false;
    bool m_sessionInactive = false;
};
