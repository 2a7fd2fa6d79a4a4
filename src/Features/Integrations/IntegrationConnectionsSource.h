#pragma once

#include "Models/IntegrationConnection.h"

#include <QList>
#include <QObject>
#include <optional>

// What the integration cards read of the user's connections: today only the
// choice to show the rating service's attribution line. The integrations
// store keeps it current with setConnections(); until it does, the list is
// empty and every card keeps its default.
class IntegrationConnectionsSource : public QObject
{
    Q_OBJECT
public:
    explicit IntegrationConnectionsSource(QObject* parent = nullptr);

    const QList<IntegrationConnection>& connections() const { return m_connections; }
    // Emits connectionsChanged() only when the list differs.
    void setConnections(const QList<IntegrationConnection>& connections);

    // The connection's attribution choice; absent when no connection has
    // that identifier (a removed connection, or none known yet).
    std::optional<bool> showsAhrefsAttribution(const QUuid& id) const;

Q_SIGNALS:
    void connectionsChanged();

private:
    QList<IntegrationConnection> m_connections;
};
