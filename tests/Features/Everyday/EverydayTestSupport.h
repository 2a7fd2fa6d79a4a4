#pragma once

#include "Platform/LocationProvider.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <ctime>

// Runs a test in a given local time zone: the C library and Qt read TZ for
// "local time", restored afterwards.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const QByteArray& zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_had;
    QByteArray m_previous;
};

// A location service whose answers the test gives.
class FakeLocationProvider : public LocationProvider
{
    Q_OBJECT
public:
    AuthorizationStatus current = AuthorizationStatus::notDetermined;
    int authorizationRequests = 0;
    int locationRequests = 0;

    AuthorizationStatus status() const override { return current; }
    void refreshStatus() override { }
    void requestWhenInUseAuthorization() override { ++authorizationRequests; }
    void requestLocation() override { ++locationRequests; }

    // The service's answer arriving later.
    void answer(AuthorizationStatus status)
    {
        current = status;
        Q_EMIT statusUpdated();
    }
};

// A wall-clock moment in a named zone.
inline QDateTime at(const char* zone, int year, int month, int day, int hour = 12, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone(QByteArray(zone)));
}
