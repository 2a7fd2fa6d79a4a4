#include "Catalogue/WidgetKind.h"

#include "Catalogue/WidgetKindInfo.h"

#include <QHash>

namespace {

const QStringList& rawValues()
{
    static const QStringList values = [] {
        QStringList names;
        for (const WidgetKindInfo& info : WidgetKindInfo::all())
            names.append(QString::fromLatin1(info.rawValue));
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
        std::vector<WidgetKind> kinds(WidgetKindInfo::all().size());
        for (const WidgetKindInfo& info : WidgetKindInfo::all())
            kinds[std::size_t(info.renderSlot)] = info.kind;
        return kinds;
    }();
    return order;
}
