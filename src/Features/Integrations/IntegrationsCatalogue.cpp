/*
 * Joins the provider rows with fixed group texts to form the catalogue, and describes a single
 * card on request. The groups are built once and kept, while a card is worked out anew on each
 * call because its status depends on the store. A card is given only for an id that some group
 * lists, so the group table also decides which providers can be reached here.
 */
#include "Features/Integrations/IntegrationsCatalogue.h"

#include "Features/Integrations/IntegrationsStore.h"
#include "Features/Integrations/ProviderRoutines.h"
#include "Features/Integrations/ProviderRows.h"

#include <algorithm>

const QList<IntegrationsCatalogue::Group>& IntegrationsCatalogue::groups()
{
    // Each group lists its providers in row order; the quote of the day is
    // no provider and closes the last group.
    using G = ProviderDescriptor::Group;
    static const QList<Group> table = [] {
        const std::pair<G, Group> shelves[] {
            {G::revenue,
                {QStringLiteral("Revenue & payments"), QStringLiteral("Sales, MRR, and customers on your wallpaper"),
                    {}, false}},
            {G::seo, {QStringLiteral("SEO"), QStringLiteral("Domain authority on your wallpaper"), {}, false}},
            {G::developer, {QStringLiteral("Developer"), QStringLiteral("Code, feeds, and any endpoint"), {}, true}},
            {G::audience,
                {QStringLiteral("Audience & social"), QStringLiteral("Followers and karma across platforms"), {},
                    false}},
            {G::markets,
                {QStringLiteral("Markets & money"), QStringLiteral("Crypto prices and live currency rates"), {},
                    false}},
            {G::unlisted,
                {QStringLiteral("Daily delight"), QStringLiteral("A little something every day"), {"quote"}, false}},
        };
        QList<Group> groups;
        // Each entry is unpacked as a copy, so its ids can be filled in while the shelves stay
        // constant.
        for (auto [shelf, group] : shelves) {
            QStringList ids;
            for (const ProviderDescriptor& row : ProviderRows::all()) {
                // Rows marked unlisted are passed over even for the last shelf, which shares that
                // mark. They end up in no group, and the last group keeps only its preset id.
                if (shelf != G::unlisted && row.group == shelf)
                    ids.append(row.id);
            }
            // Preset ids go behind those found in the rows; for the last group this is an empty
            // list plus "quote".
            group.ids = ids + group.ids;
            groups.append(group);
        }
        return groups;
    }();
    return table;
}

QString IntegrationsCatalogue::providerTitle(const QString& id)
{
    if (const ProviderDescriptor* row = ProviderRows::find(id))
        return row->title;
    return ProviderRoutines::capitalized(id);
}

std::optional<IntegrationsCatalogue::Card> IntegrationsCatalogue::card(
    const QString& id, const IntegrationsStore& store)
{
    Card card;
    card.id = id;
    // Answered before the row lookup, since an id without a row gets no card further down.
    if (id == QLatin1String("quote")) {
        card.icon = QStringLiteral("quote.bubble");
        card.name = QStringLiteral("Quote of the Day");
        card.blurb = QStringLiteral("Daily inspiration");
        card.status = store.quoteEnabled() ? QStringLiteral("Connected") : QString();
        card.noKey = true;
        return card;
    }
    // Only a provider the catalogue lists has a card; a row alone (site
    // analytics, deployments) is reached from its widget, not from here.
    const ProviderDescriptor* row = ProviderRows::find(id);
    const auto listed = [&id](const Group& group) { return group.ids.contains(id); };
    // Both conditions are needed: the row supplies the card's texts, and the group list decides
    // whether it is offered at all.
    if (!row || std::none_of(groups().begin(), groups().end(), listed))
        return std::nullopt;
    card.icon = row->icon;
    card.name = row->title;
    card.blurb = row->blurb;
    card.noKey = row->keyless();
    qsizetype ready = 0;
    // Only ready accounts count: with three connections of which two are ready the badge reads "2
    // connected", and with none ready the status stays empty.
    for (const IntegrationConnection& connection : store.connectionsFor(id)) {
        if (store.isReady(connection))
            ++ready;
    }
    if (ready > 0)
        card.status = ready == 1 ? QStringLiteral("1 connected") : QStringLiteral("%1 connected").arg(ready);
    return card;
}
