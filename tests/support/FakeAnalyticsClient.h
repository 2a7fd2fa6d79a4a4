#pragma once

#include "Platform/AnalyticsClient.h"

#include <QList>
#include <utility>

// Records what the analytics layer hands to its client.
class FakeAnalyticsClient : public AnalyticsClient
{
public:
    struct Event {
        QString name;
        Properties properties;
        bool operator==(const Event&) const = default;
    };

    void initialize(const QString& key) override
    {
        ++initializeCount;
        appKey = key;
    }
    void trackEvent(const QString& name, const Properties& properties) override { events.append({name, properties}); }

    QStringList eventNames() const
    {
        QStringList names;
        for (const Event& event : events)
            names.append(event.name);
        return names;
    }

    int initializeCount = 0;
    QString appKey;
    QList<Event> events;
};
