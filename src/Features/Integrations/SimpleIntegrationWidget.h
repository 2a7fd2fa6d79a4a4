#pragma once

#include "Features/Integrations/IntegrationCards.h"
#include "Ui/WidgetView.h"

#include <optional>

class AppState;
class FixedColumnFlow;
class IntegrationConnectionsSource;

// One summary card per connected account of one provider whose latest fetch
// succeeded, two to a row: the widget of the rating, coin price and simple
// web-service kinds. Empty while there is no such account, and always for a
// provider identifier that names no widget kind.
class SimpleIntegrationWidget : public WidgetView
{
    Q_OBJECT
public:
    struct Card {
        QUuid id;
        IntegrationCards::Fields fields;
        bool operator==(const Card&) const = default;
    };

    // provider: the identifier results are matched by (exactly); the cards
    // are made for the kind whose raw value it is.
    SimpleIntegrationWidget(const QString& provider, const Palette& palette, const AppState& state,
        const IntegrationConnectionsSource& connections, QWidget* parent = nullptr);

    static QList<Card> cards(const QList<SimpleIntegrationStats>& all, const QString& provider,
        const IntegrationCards::AttributionLookup& attribution = {});
    const QList<Card>& cards() const { return m_cards; }

    static constexpr int kColumns = 2;
    static constexpr int kSpacing = 12;
    static constexpr int kColumnWidth = 240;
    static constexpr int kMaxColumnWidth = 260;

private:
    void refresh();
    void rebuild();
    QList<Card> currentCards() const;

    QString m_provider;
    Palette m_palette;
    const AppState& m_state;
    const IntegrationConnectionsSource& m_connections;
    QList<Card> m_cards;
    FixedColumnFlow* m_grid;
};
