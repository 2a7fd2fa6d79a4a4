#pragma once

#include "Catalogue/WidgetKind.h"

#include <QObject>
#include <QUuid>

class AppState;
class Coalescer;
class IntegrationCardView;
class IntegrationConnectionsSource;

// Keeps one summary card current after it was built: whenever the fetched
// results or the connections change (at most once per event-loop turn) the
// card is filled again from its result, found by kind and connection id. A
// result that is gone, failed or not fetched empties the card. Owned by the
// card it follows.
class IntegrationCardFollower : public QObject
{
    Q_OBJECT
public:
    IntegrationCardFollower(IntegrationCardView* card, WidgetKind kind, const QUuid& id, const AppState& state,
        const IntegrationConnectionsSource& connections);

    void refresh();

private:
    IntegrationCardView* m_card;
    WidgetKind m_kind;
    QUuid m_id;
    const AppState& m_state;
    const IntegrationConnectionsSource& m_connections;
    Coalescer* m_refresh;
};
