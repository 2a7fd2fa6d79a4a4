#pragma once

#include "Platform/AccessibilityPermissionBackend.h"
#include "Platform/LocationPermissionBackend.h"

#include <memory>

// The system's own permission sources, built by the platform code so that
// their X11 and D-Bus details stay out of the callers.
namespace PermissionBackends {
// Input events of the whole desktop through the X server's input extension.
std::unique_ptr<AccessibilityPermissionBackend> systemAccessibility();
// The location service on the system bus.
std::unique_ptr<LocationPermissionBackend> systemLocation();
} // namespace PermissionBackends
