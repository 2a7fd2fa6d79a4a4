#pragma once

#include "Platform/GeoCoordinate.h"
#include "Platform/LocationPermissionBackend.h"

#include <QList>
#include <QString>
#include <memory>

// The system's location service: besides the access answers of its base, it
// takes one fix at a time on request (requestLocation()) at city accuracy and
// reports it through locationsUpdated(), or reports that it could not.
// Nothing here tracks the position continuously.
class LocationProvider : public LocationPermissionBackend
{
    Q_OBJECT
public:
    using LocationPermissionBackend::LocationPermissionBackend;

    // The system's service (GeoClue2 on the system bus).
    static std::unique_ptr<LocationProvider> system();

Q_SIGNALS:
    // The fixes of one request, oldest first; never empty.
    void locationsUpdated(const QList<GeoCoordinate>& locations);
    void locationFailed(const QString& reason);
};
