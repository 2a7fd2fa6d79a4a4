/*
 * Turns an ordered list of widget kinds into two groupings, rows and panel items, and gives each
 * result a string that names it. Both groupings read the catalogue traits to tell card and glance
 * kinds from the others. Both keep the input order and hold nothing between calls.
 */
#include "Ui/Layouts/WidgetFlow.h"

#include "Catalogue/WidgetKindInfo.h"
#include "Core/DateCoding.h"

QString FlowRow::identifier() const
{
    QStringList names;
    for (const WidgetKind kind : kinds)
        names.append(WidgetKinds::rawValue(kind));
    return names.join(u'+');
}

QString PanelItem::identifier() const
{
    switch (type) {
    case Type::widget:
        return kinds.empty() ? QString() : WidgetKinds::rawValue(kinds.front());
    case Type::glance:
        return QStringLiteral("glance");
    // A kind can yield several cards, so the statistics id is added to tell them apart.
    case Type::card:
        return (kinds.empty() ? QString() : WidgetKinds::rawValue(kinds.front())) + u':'
            + (stats ? DateCoding::uuidString(stats->id) : QString());
    }
    return QString();
}

namespace {

bool isCard(WidgetKind kind)
{
    return WidgetKindInfo::of(kind).traits.card;
}

bool isGlance(WidgetKind kind)
{
    return WidgetKindInfo::of(kind).traits.glance;
}

} // namespace

QList<FlowRow> WidgetFlow::flowRows(const std::vector<WidgetKind>& kinds)
{
    QList<FlowRow> rows;
    std::vector<WidgetKind> pending;
    // The exchange empties pending, so the next run starts afresh; with nothing pending no empty
    // block is added.
    const auto flush = [&] {
        if (!pending.empty())
            rows.append(FlowRow {FlowRow::Type::integrationCards, std::exchange(pending, {})});
    };
    for (const WidgetKind kind : kinds) {
        if (isCard(kind)) {
            pending.push_back(kind);
            continue;
        }
        flush();
        rows.append(FlowRow {FlowRow::Type::widget, {kind}});
    }
    // Cards at the end of the list have no later widget to flush them.
    flush();
    return rows;
}

QList<PanelItem> WidgetFlow::panelItems(const std::vector<WidgetKind>& kinds, const CardStats& cardStats)
{
    QList<PanelItem> items;
    std::vector<WidgetKind> glance;
    // All glance kinds are gathered beforehand, because the tile is added at the first of them and
    // must already hold the later ones.
    for (const WidgetKind kind : kinds) {
        if (isGlance(kind))
            glance.push_back(kind);
    }
    bool glanceEmitted = false;
    for (const WidgetKind kind : kinds) {
        if (isGlance(kind)) {
            if (glanceEmitted)
                continue;
            glanceEmitted = true;
            if (glance.size() == 1)
                items.append(PanelItem {PanelItem::Type::widget, {kind}, std::nullopt});
            else
                items.append(PanelItem {PanelItem::Type::glance, glance, std::nullopt});
        } else if (isCard(kind)) {
            // Calling an empty std::function throws, so without one the card kinds yield no items.
            if (!cardStats)
                continue;
            for (const SimpleIntegrationStats& stats : cardStats(kind))
                items.append(PanelItem {PanelItem::Type::card, {kind}, stats});
        } else {
            items.append(PanelItem {PanelItem::Type::widget, {kind}, std::nullopt});
        }
    }
    return items;
}
