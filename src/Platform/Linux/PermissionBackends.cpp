#include "Platform/PermissionBackends.h"

#include "Platform/Linux/GeoClueLocationBackend.h"
#include "Platform/Linux/XInputAccessibilityBackend.h"
#include "Platform/WakeNotifier.h"

std::unique_ptr<AccessibilityPermissionBackend> PermissionBackends::systemAccessibility()
{
    return std::make_unique<XInputAccessibilityBackend>();
}

std::unique_ptr<LocationPermissionBackend> PermissionBackends::systemLocation()
{
    return std::make_unique<GeoClueLocationBackend>(QDBusConnection::systemBus(), &WakeNotifier::system());
}
