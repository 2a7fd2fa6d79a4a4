#pragma once

#include <QMap>
#include <QString>

// Delivery of usage events. The app reaches it only through Analytics, which
// decides whether anything is sent at all; a client just records or delivers
// what it is handed.
class AnalyticsClient
{
public:
    // Event properties: fixed words, numbers and identifiers, always as text.
    using Properties = QMap<QString, QString>;

    virtual ~AnalyticsClient() = default;

    // Called once before the first event; appKey identifies the app to the
    // analytics service.
    virtual void initialize(const QString& appKey) = 0;
    virtual void trackEvent(const QString& name, const Properties& properties) = 0;
};
