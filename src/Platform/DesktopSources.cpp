#include "Platform/DesktopSources.h"

#include <algorithm>

namespace {

QString kindName(DesktopSources::Kind kind)
{
    switch (kind) {
    case DesktopSources::Kind::calendar:
        return QStringLiteral("calendar");
    case DesktopSources::Kind::tasks:
        return QStringLiteral("tasks");
    case DesktopSources::Kind::contacts:
        return QStringLiteral("contacts");
    }
    return {};
}

} // namespace

QString DesktopSources::address(Kind kind, const QString& uid)
{
    return QStringLiteral("eds:") + kindName(kind) + QLatin1Char('/') + uid;
}

std::optional<std::pair<DesktopSources::Kind, QString>> DesktopSources::parseAddress(const QString& address)
{
    if (!isAddress(address))
        return std::nullopt;
    const QString rest = address.mid(4);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash <= 0 || slash == rest.size() - 1)
        return std::nullopt;
    const QString name = rest.left(slash);
    for (const Kind kind : {Kind::calendar, Kind::tasks, Kind::contacts}) {
        if (name == kindName(kind))
            return std::make_pair(kind, rest.mid(slash + 1));
    }
    return std::nullopt;
}

QStringList DesktopSources::withSources(const QStringList& paths, Kind kind) const
{
    const QStringList own = sources(kind);
    if (own.isEmpty())
        return paths;
    const QStringList served = servedFolders();
    QStringList merged;
    for (const QString& path : paths) {
        const bool inServed = std::any_of(served.begin(), served.end(),
            [&path](const QString& folder) { return path == folder || path.startsWith(folder + QLatin1Char('/')); });
        if (!inServed)
            merged.append(path);
    }
    return merged + own;
}
