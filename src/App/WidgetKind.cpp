#include "App/WidgetKind.h"

#include <QHash>

namespace {

const QStringList& rawValues()
{
    static const QStringList values = {
        QStringLiteral("clock"),
        QStringLiteral("weather"),
        QStringLiteral("meeting"),
        QStringLiteral("currentApp"),
        QStringLiteral("topApp"),
        QStringLiteral("appRanking"),
        QStringLiteral("rhythm"),
        QStringLiteral("desktop"),
        QStringLiteral("machine"),
        QStringLiteral("revenue"),
        QStringLiteral("github"),
        QStringLiteral("githubGraph"),
        QStringLiteral("customAPIs"),
        QStringLiteral("chartmogul"),
        QStringLiteral("lemonsqueezy"),
        QStringLiteral("dodo"),
        QStringLiteral("openai"),
        QStringLiteral("claude"),
        QStringLiteral("quote"),
        QStringLiteral("reminders"),
        QStringLiteral("countdowns"),
        QStringLiteral("progress"),
        QStringLiteral("devices"),
        QStringLiteral("analytics"),
        QStringLiteral("trustmrr"),
        QStringLiteral("ahrefs"),
        QStringLiteral("coingecko"),
        QStringLiteral("hackernews"),
        QStringLiteral("reddit"),
        QStringLiteral("producthunt"),
        QStringLiteral("bluesky"),
        QStringLiteral("currency"),
        QStringLiteral("gumroad"),
        QStringLiteral("polar"),
        QStringLiteral("vercel"),
        QStringLiteral("netlify"),
        QStringLiteral("rss"),
        QStringLiteral("sun"),
        QStringLiteral("airQuality"),
        QStringLiteral("onThisDay"),
        QStringLiteral("nasa"),
        QStringLiteral("iss"),
        QStringLiteral("nowPlaying"),
        QStringLiteral("timers"),
        QStringLiteral("clipboard"),
        QStringLiteral("fileShelf"),
        QStringLiteral("focus"),
        QStringLiteral("water"),
        QStringLiteral("screenTime"),
        QStringLiteral("mood"),
        QStringLiteral("agenda"),
        QStringLiteral("hourly"),
        QStringLiteral("worldClocks"),
        QStringLiteral("birthdays"),
        QStringLiteral("stickyNote"),
        QStringLiteral("moon"),
        QStringLiteral("wordOfDay"),
        QStringLiteral("memories"),
        QStringLiteral("stocks"),
        QStringLiteral("sports"),
        QStringLiteral("storage"),
    };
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
    static const std::vector<WidgetKind> order = {
        WidgetKind::memories,
        WidgetKind::nasa,
        WidgetKind::wordOfDay,
        WidgetKind::stickyNote,
        WidgetKind::quote,
        WidgetKind::onThisDay,
        WidgetKind::iss,
        WidgetKind::revenue,
        WidgetKind::chartmogul,
        WidgetKind::lemonsqueezy,
        WidgetKind::dodo,
        WidgetKind::gumroad,
        WidgetKind::polar,
        WidgetKind::openai,
        WidgetKind::claude,
        WidgetKind::analytics,
        WidgetKind::vercel,
        WidgetKind::netlify,
        WidgetKind::trustmrr,
        WidgetKind::ahrefs,
        WidgetKind::coingecko,
        WidgetKind::hackernews,
        WidgetKind::reddit,
        WidgetKind::producthunt,
        WidgetKind::bluesky,
        WidgetKind::currency,
        WidgetKind::github,
        WidgetKind::githubGraph,
        WidgetKind::rss,
        WidgetKind::customAPIs,
        WidgetKind::reminders,
        WidgetKind::countdowns,
        WidgetKind::appRanking,
        WidgetKind::rhythm,
        WidgetKind::desktop,
        WidgetKind::machine,
        WidgetKind::storage,
        WidgetKind::devices,
        WidgetKind::progress,
        WidgetKind::stocks,
        WidgetKind::sports,
        WidgetKind::birthdays,
        WidgetKind::screenTime,
        WidgetKind::mood,
        WidgetKind::water,
        WidgetKind::focus,
        WidgetKind::clipboard,
        WidgetKind::fileShelf,
        WidgetKind::timers,
        WidgetKind::nowPlaying,
        WidgetKind::worldClocks,
        WidgetKind::agenda,
        WidgetKind::moon,
        WidgetKind::hourly,
        WidgetKind::topApp,
        WidgetKind::currentApp,
        WidgetKind::meeting,
        WidgetKind::sun,
        WidgetKind::airQuality,
        WidgetKind::weather,
        WidgetKind::clock,
    };
    return order;
}
