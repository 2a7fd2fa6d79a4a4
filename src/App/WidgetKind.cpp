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
