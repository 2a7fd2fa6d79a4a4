/*
 * Turns fetched results into card content and cards. cardFields picks one of several field types
 * from the provider's descriptor; rows and createCard then visit that variant, so the type chosen
 * there decides both the text rows and the card class. integrationCard chains cardFields and
 * createCard for a card that stays as built, and followingCard adds a follower that repeats the
 * conversion when data changes.
 */
#include "Features/Integrations/IntegrationCards.h"

#include "Core/DateCoding.h"
#include "Features/Integrations/IntegrationCardFollower.h"
#include "Features/Integrations/IntegrationConnectionsSource.h"
#include "Features/Integrations/ProviderRows.h"

namespace {

QList<ServiceWidgetTexts::Chip> lines(const SimpleIntegrationStats& stats)
{
    QList<ServiceWidgetTexts::Chip> result;
    for (const SimpleIntegrationStats::Chip& chip : stats.chips)
        result.append({chip.icon, chip.text});
    return result;
}

QString chipText(const SimpleIntegrationStats& stats, qsizetype index)
{
    // A missing chip gives an empty text, so callers need no size check of their own.
    return index < stats.chips.size() ? stats.chips.at(index).text : QString();
}

std::optional<QString> subtitle(const QString& headline, const QString& title = QString())
{
    if (headline.isEmpty() || headline == title)
        return std::nullopt;
    return headline;
}

} // namespace

QString IntegrationCards::key(WidgetKind kind, const QUuid& id)
{
    return WidgetKinds::rawValue(kind) + u':' + DateCoding::uuidString(id);
}

QList<IntegrationCardItem> IntegrationCards::integrationCardStats(
    const QList<SimpleIntegrationStats>& all, const std::vector<WidgetKind>& kinds, const QSet<QString>& excludingKeys)
{
    QList<IntegrationCardItem> items;
    // The order is by kind first, then as freshResults gives the results; a kind listed twice
    // gives its cards twice.
    for (const WidgetKind kind : kinds) {
        for (const SimpleIntegrationStats& stats : ServiceWidgetTexts::freshResults(all, WidgetKinds::rawValue(kind))) {
            if (!excludingKeys.contains(key(kind, stats.id)))
                items.append({kind, stats});
        }
    }
    return items;
}

std::optional<IntegrationCards::Fields> IntegrationCards::cardFields(
    const SimpleIntegrationStats& stats, WidgetKind kind, const AttributionLookup& attribution)
{
    const ProviderDescriptor* row = ProviderRows::feeding(WidgetKinds::rawValue(kind));
    // A kind without a provider row is treated as having no card, which also guarantees that row
    // isn't null in the summary case.
    switch (row ? row->card : ProviderDescriptor::Card::none) {
    case ProviderDescriptor::Card::rating: {
        // A missing lookup and a lookup without an answer both count as true; only an explicit
        // false turns the attribution off.
        const std::optional<bool> shows = attribution ? attribution(stats.id) : std::nullopt;
        return AhrefsRatingCard::Fields {stats.headline, chipText(stats, 0), shows.value_or(true)};
    }
    case ProviderDescriptor::Card::crypto:
        // The last field is absent, not empty, when there are fewer than two chips.
        return CryptoPriceCard::Fields {stats.headline, chipText(stats, 0),
            stats.chips.size() >= 2 ? std::optional<QString>(chipText(stats, 1)) : std::nullopt};
    case ProviderDescriptor::Card::summary:
        return IntegrationSummaryCard::Fields {row->title, subtitle(stats.headline), lines(stats)};
    case ProviderDescriptor::Card::summaryUntitled: {
        // A headline that only repeats the service's name adds nothing.
        const QString title = WidgetKinds::title(kind);
        return IntegrationSummaryCard::Fields {title, subtitle(stats.headline, title), lines(stats)};
    }
    case ProviderDescriptor::Card::none:
        break;
    }
    return std::nullopt;
}

QList<IntegrationCardView::Row> IntegrationCards::rows(const Fields& fields)
{
    // Each field type names its card class as Card; decay_t strips the const reference so that
    // this name can be reached.
    return std::visit([](const auto& f) { return std::decay_t<decltype(f)>::Card::rowsFor(f); }, fields);
}

IntegrationCardView* IntegrationCards::createCard(const Fields& fields, const Palette& palette)
{
    // No parent is passed to the new card, so the caller has to take ownership.
    return std::visit(
        [&palette](
            const auto& f) -> IntegrationCardView* { return new typename std::decay_t<decltype(f)>::Card(f, palette); },
        fields);
}

IntegrationCardView* IntegrationCards::integrationCard(const SimpleIntegrationStats& stats, WidgetKind kind,
    const Palette& palette, const IntegrationConnectionsSource& connections)
{
    const std::optional<Fields> fields
        = cardFields(stats, kind, [&connections](const QUuid& id) { return connections.showsAhrefsAttribution(id); });
    return fields ? createCard(*fields, palette) : nullptr;
}

IntegrationCardView* IntegrationCards::followingCard(const SimpleIntegrationStats& stats, WidgetKind kind,
    const Palette& palette, const AppState& state, const IntegrationConnectionsSource& connections)
{
    IntegrationCardView* card = integrationCard(stats, kind, palette, connections);
    // The follower's constructor makes it a child of the card, so its pointer needn't be kept
    // here.
    if (card)
        new IntegrationCardFollower(card, kind, stats.id, state, connections);
    return card;
}
