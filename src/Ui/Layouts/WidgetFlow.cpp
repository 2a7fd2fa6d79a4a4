#include "Ui/Layouts/WidgetFlow.h"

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
    case Type::card:
        return (kinds.empty() ? QString() : WidgetKinds::rawValue(kinds.front())) + u':'
            + (stats ? DateCoding::uuidString(stats->id) : QString());
    }
    return QString();
}

const QSet<WidgetKind>& WidgetFlow::integrationCardKinds()
{
    static const QSet<WidgetKind> kinds = {WidgetKind::ahrefs, WidgetKind::coingecko, WidgetKind::hackernews,
        WidgetKind::reddit, WidgetKind::producthunt, WidgetKind::bluesky, WidgetKind::currency, WidgetKind::gumroad,
        WidgetKind::polar, WidgetKind::vercel, WidgetKind::netlify};
    return kinds;
}

const QSet<WidgetKind>& WidgetFlow::glanceKinds()
{
    static const QSet<WidgetKind> kinds = {WidgetKind::currentApp, WidgetKind::topApp, WidgetKind::weather,
        WidgetKind::sun, WidgetKind::airQuality, WidgetKind::meeting};
    return kinds;
}

QList<FlowRow> WidgetFlow::flowRows(const std::vector<WidgetKind>& kinds)
{
    QList<FlowRow> rows;
    std::vector<WidgetKind> pending;
    const auto flush = [&] {
        if (!pending.empty())
            rows.append(FlowRow {FlowRow::Type::integrationCards, std::exchange(pending, {})});
    };
    for (const WidgetKind kind : kinds) {
        if (integrationCardKinds().contains(kind)) {
            pending.push_back(kind);
            continue;
        }
        flush();
        rows.append(FlowRow {FlowRow::Type::widget, {kind}});
    }
    flush();
    return rows;
}

QList<PanelItem> WidgetFlow::panelItems(const std::vector<WidgetKind>& kinds, const CardStats& cardStats)
{
    QList<PanelItem> items;
    std::vector<WidgetKind> glance;
    for (const WidgetKind kind : kinds) {
        if (glanceKinds().contains(kind))
            glance.push_back(kind);
    }
    bool glanceEmitted = false;
    for (const WidgetKind kind : kinds) {
        if (glanceKinds().contains(kind)) {
            if (glanceEmitted)
                continue;
            glanceEmitted = true;
            if (glance.size() == 1)
                items.append(PanelItem {PanelItem::Type::widget, {kind}, std::nullopt});
            else
                items.append(PanelItem {PanelItem::Type::glance, glance, std::nullopt});
        } else if (integrationCardKinds().contains(kind)) {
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
