#pragma once

#include "Platform/AuthorizationStatus.h"

// Calendar or contacts access as the everyday widgets show it.
enum class EverydayAccess { notDetermined, granted, denied };

namespace EverydayAccesses {
// Full access is granted; nothing decided yet is notDetermined; anything else
// (refused, restricted, partial) is denied.
inline EverydayAccess from(AuthorizationStatus status)
{
    switch (status) {
    case AuthorizationStatus::granted:
        return EverydayAccess::granted;
    case AuthorizationStatus::notDetermined:
        return EverydayAccess::notDetermined;
    default:
        return EverydayAccess::denied;
    }
}
} // namespace EverydayAccesses
