#pragma once

#include "Platform/CalendarPermissionBackend.h"

#include <QCoreApplication>

// Calendar access decided by the test.
class FakeCalendarPermissionBackend : public CalendarPermissionBackend
{
public:
    AuthorizationStatus events = AuthorizationStatus::granted;
    AuthorizationStatus reminders = AuthorizationStatus::granted;
    int requests = 0;

    AuthorizationStatus status(Entity entity) override { return entity == Entity::events ? events : reminders; }
    void requestAccess(Entity entity, std::function<void(bool granted)> completion) override
    {
        ++requests;
        const bool granted = status(entity) == AuthorizationStatus::granted;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [completion, granted] { completion(granted); }, Qt::QueuedConnection);
    }
};
