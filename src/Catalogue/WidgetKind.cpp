#include "Catalogue/WidgetKind.h"

#include "Catalogue/WidgetKindInfo.h"

#include <QHash>

namespace {

const QStringList& rawValues()
{
    static const QStringList values = [] {
        QStringList names;
        for (std::size_t i = 0; i < WidgetKindInfo::all().size(); ++i)
            names.append(QString::fromLatin1(WidgetKindInfo::of(WidgetKind(i)).rawValue));
        return names;
    }();
    return values;
}

} // namespace

const std::vector<WidgetKind>& WidgetKinds::allCases()
{
    static const std::vector<WidgetKind> kinds = [] {
        std::vector<WidgetKind> all;
        for (int i = 0; i < rawValues().size(); ++i)
            all.push_back(WidgetKind(i));
        return all;
    }();
    return kinds;
}

QString WidgetKinds::rawValue(WidgetKind kind)
{
    return rawValues().value(int(kind));
}

std::optional<WidgetKind> WidgetKinds::fromRawValue(const QString& text)
{
    static const QHash<QString, WidgetKind> byName = [] {
        QHash<QString, WidgetKind> map;
        for (int i = 0; i < rawValues().size(); ++i)
            map.insert(rawValues().at(i), WidgetKind(i));
        return map;
    }();
    const auto it = byName.constFind(text);
    if (it == byName.constEnd())
        return std::nullopt;
    return *it;
}

int WidgetKinds::catalogueIndex(WidgetKind kind)
{
    return int(kind);
}

const std::vector<WidgetKind>& WidgetKinds::renderOrder()
{
    static const std::vector<WidgetKind> order = [] {
        // The catalogue's rows stand in the render order.
        std::vector<WidgetKind> kinds;
        for (const WidgetKindInfo& info : WidgetKindInfo::all())
            kinds.push_back(info.kind);
        return kinds;
    }();
    return order;
}
