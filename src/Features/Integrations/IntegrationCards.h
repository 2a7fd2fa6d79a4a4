#pragma once

#include "Features/Integrations/AhrefsRatingCard.h"
#include "Features/Integrations/CryptoPriceCard.h"
#include "Features/Integrations/IntegrationCardItem.h"
#include "Features/Integrations/IntegrationSummaryCard.h"

#include <QSet>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

class AppState;
class IntegrationConnectionsSource;

// Which finished results become summary cards, and which card each one
// becomes. Every summary card of the desktop column, the notch panel and the
// card widgets comes out of here.
namespace IntegrationCards {

// The fields of one of the three cards.
using Fields = std::variant<IntegrationSummaryCard::Fields, CryptoPriceCard::Fields, AhrefsRatingCard::Fields>;
// A connection's attribution choice by its id; absent for an unknown id.
using AttributionLookup = std::function<std::optional<bool>(const QUuid&)>;

// "<kind raw value>:<upper-case id>", the key a card is excluded by.
QString key(WidgetKind kind, const QUuid& id);

// The fresh results of each kind (provider equal to the kind's raw value,
// no error, fetched), grouped by kind in the order given and in stored
// order within a kind, without the ones whose key is excluded.
QList<IntegrationCardItem> integrationCardStats(const QList<SimpleIntegrationStats>& all,
    const std::vector<WidgetKind>& kinds, const QSet<QString>& excludingKeys = {});

// The card a result is shown as for a kind; absent for kinds that have no
// card (trustmrr, github, ...). The attribution line shows unless the
// result's connection exists and turned it off.
std::optional<Fields> cardFields(
    const SimpleIntegrationStats& stats, WidgetKind kind, const AttributionLookup& attribution = {});

QList<IntegrationCardView::Row> rows(const Fields& fields);
IntegrationCardView* createCard(const Fields& fields, const Palette& palette);

// The card of a result as it is now; null for kinds without a card.
IntegrationCardView* integrationCard(const SimpleIntegrationStats& stats, WidgetKind kind, const Palette& palette,
    const IntegrationConnectionsSource& connections);
// The same card, kept current: it follows its result in the model and the
// connection's choices, and empties (takes no room, draws nothing) while its
// result is gone or failed, so an old figure is never shown as current.
IntegrationCardView* followingCard(const SimpleIntegrationStats& stats, WidgetKind kind, const Palette& palette,
    const AppState& state, const IntegrationConnectionsSource& connections);

} // namespace IntegrationCards
