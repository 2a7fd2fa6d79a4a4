#pragma once

#include <QString>

class Defaults;
class LoginItem;

// Whether the app starts when the user logs in. The settings switch calls
// setEnabled(); start-up calls enableAtFirstLaunch().
class LaunchAtLogin
{
public:
    static inline const QString didSetDefaultKey = QStringLiteral("zelt.launchAtLogin.didSetDefault");

    explicit LaunchAtLogin(LoginItem& item);

    // Registers (true) or unregisters (false). True when the login item now
    // matches the wish; on failure logs "LaunchAtLogin: failed to enable: <error>"
    // (or "disable") and returns false.
    bool setEnabled(bool enabled);
    // The same, with the reason of a failure in `error`.
    bool setEnabled(bool enabled, QString& error);
    // For the settings switch: whether the app starts at login now.
    bool isEnabled() const;
    // Empty where this copy can start at login; otherwise why it cannot (a
    // copy run from a build folder is not installed).
    QString unavailableReason() const;

    // Turns launching at login on once per user account. The flag under
    // didSetDefaultKey is written only after the registration succeeded, so a
    // failed attempt is tried again at the next launch; once it succeeded the
    // user's own choice is never overridden.
    void enableAtFirstLaunch(Defaults& defaults);

private:
    LoginItem& m_item;
};
