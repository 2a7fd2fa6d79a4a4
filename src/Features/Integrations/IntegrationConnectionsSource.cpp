/*
 * Keeps the whole connection list, replaced in one go, and answers lookups by scanning it, so a
 * card that hears the signal simply asks again.
 */
#include "Features/Integrations/IntegrationConnectionsSource.h"

IntegrationConnectionsSource::IntegrationConnectionsSource(QObject* parent)
    : QObject(parent)
{
}

void IntegrationConnectionsSource::setConnections(const QList<IntegrationConnection>& connections)
{
    if (connections == m_connections)
        return;
    // Stored before the signal goes out, so a slot that reads the list sees the new one.
    m_connections = connections;
    Q_EMIT connectionsChanged();
}

std::optional<bool> IntegrationConnectionsSource::showsAhrefsAttribution(const QUuid& id) const
{
    for (const IntegrationConnection& connection : m_connections) {
        if (connection.id == id)
            return connection.showAhrefsAttribution;
    }
    return std::nullopt;
}
