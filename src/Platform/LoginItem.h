#pragma once

#include <QString>

// Starting the app when the user logs in. The program uses system() (an XDG
// autostart entry); tests build their own.
class LoginItem
{
public:
    enum class Status {
        NotRegistered, // nothing of ours is there
        Enabled, // the app starts at login
        Disabled, // an entry is there but does not start this app: switched off
                  // by the desktop's own settings, or pointing at another copy
    };

    virtual ~LoginItem() = default;

    // False where there is nothing to start at login (a copy that is not
    // installed); registerItem then fails and says why.
    virtual bool canRegister() const { return true; }
    virtual Status status() const = 0;
    // Both return false on failure and set error to a description.
    virtual bool registerItem(QString& error) = 0;
    virtual bool unregisterItem(QString& error) = 0;

    static LoginItem& system();
};
