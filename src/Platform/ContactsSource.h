#pragma once

#include "Platform/AuthorizationStatus.h"
#include "Platform/ContactsFetch.h"

#include <QObject>
#include <QStringList>
#include <functional>

// The user's contacts, as the birthdays widget reads them.
//
// status() and requestAccess() tell whether the app can read them (nothing
// found yet: notDetermined; found but none readable: denied; readable:
// granted); a request re-checks and answers later on the main thread.
// read() blocks while it reads and may run on any thread, so callers run it
// on a worker; sources() is asked on the main thread and handed to it.
// contactsChanged() follows changes of the sources on disk, undebounced.
class ContactsSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual AuthorizationStatus status() = 0;
    virtual void requestAccess(std::function<void(bool granted)> completion) = 0;
    // Main thread: the places to read now.
    virtual QStringList sources() const = 0;
    // Any thread.
    virtual ContactsFetch read(const QStringList& sources) = 0;

Q_SIGNALS:
    void contactsChanged();
};
