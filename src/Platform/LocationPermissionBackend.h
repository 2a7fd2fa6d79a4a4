#pragma once

#include "Platform/AuthorizationStatus.h"

#include <QObject>

// The location service's answer about the app's access. Asking the service
// may take a while, so the answer arrives later: status() is the latest
// answer and statusUpdated() follows every new one.
class LocationPermissionBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The latest answer; notDetermined until the service first answered.
    virtual AuthorizationStatus status() const = 0;
    // Asks the service again without prompting.
    virtual void refreshStatus() = 0;
    // Asks for access while the app is in use; the service may show its own
    // prompt. The outcome arrives through statusUpdated().
    virtual void requestWhenInUseAuthorization() = 0;
    // Asks for one location fix once access is granted.
    virtual void requestLocation() = 0;
    // Whether the latest answer said this system has no location service
    // to ask (not installed, or no bus to reach it): allowing cannot work
    // until the user installs one.
    virtual bool serviceMissing() const { return false; }

Q_SIGNALS:
    void statusUpdated();
};
