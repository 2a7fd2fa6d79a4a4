#pragma once

#include "Platform/LocationPermissionBackend.h"

// A location service that answers what the test says, at once.
class FakeLocationPermissionBackend : public LocationPermissionBackend
{
public:
    AuthorizationStatus current = AuthorizationStatus::granted;
    int requests = 0;
    bool missing = false;
    AuthorizationStatus status() const override { return current; }
    bool serviceMissing() const override { return missing; }
    void refreshStatus() override { Q_EMIT statusUpdated(); }
    void requestWhenInUseAuthorization() override
    {
        ++requests;
        Q_EMIT statusUpdated();
    }
    void requestLocation() override { }
};
