#pragma once

#include "Platform/AuthorizationStatus.h"

#include <functional>

// Access to the user's calendars (events) and reminders (to-dos).
class CalendarPermissionBackend
{
public:
    enum class Entity { events, reminders };

    virtual ~CalendarPermissionBackend() = default;

    // Read afresh on every call.
    virtual AuthorizationStatus status(Entity entity) = 0;
    // Asks for full access; completion gets the granted flag later on the
    // main thread (never before this returns).
    virtual void requestAccess(Entity entity, std::function<void(bool granted)> completion) = 0;
};
