#include "Features/Integrations/IntegrationsCatalogue.h"

#include "Features/Integrations/IntegrationsStore.h"
#include "Features/Integrations/ProviderRoutines.h"

const QList<IntegrationsCatalogue::Group>& IntegrationsCatalogue::groups()
{
    static const QList<Group> table {
        {QStringLiteral("Revenue & payments"), QStringLiteral("Sales, MRR, and customers on your wallpaper"),
            {"stripe", "chartmogul", "lemonsqueezy", "dodo", "gumroad", "polar", "trustmrr"}, false},
        {QStringLiteral("SEO"), QStringLiteral("Domain authority on your wallpaper"), {"ahrefs"}, false},
        {QStringLiteral("Developer"), QStringLiteral("Code, feeds, and any endpoint"), {"github", "rss"}, true},
        {QStringLiteral("Audience & social"), QStringLiteral("Followers and karma across platforms"),
            {"reddit", "bluesky", "producthunt", "hackernews"}, false},
        {QStringLiteral("Markets & money"), QStringLiteral("Crypto prices and live currency rates"),
            {"coingecko", "currency"}, false},
        {QStringLiteral("Daily delight"), QStringLiteral("A little something every day"), {"quote"}, false},
    };
    return table;
}

const QList<IntegrationsCatalogue::ProviderMeta>& IntegrationsCatalogue::providers()
{
    using E = ExtraField;
    static const QList<ProviderMeta> table {
        {"chartmogul", "ChartMogul", "chart.line.uptrend.xyaxis", "MRR, ARR, customers",
            "Subscription analytics on your wallpaper. Use a read-only API key (ChartMogul \u2192 Profile \u2192 API "
            "keys).",
            "ChartMogul API key", std::nullopt, false, false},
        {"lemonsqueezy", "Lemon Squeezy", "cart", "MRR, revenue, trials",
            "Store revenue and subscriptions. Create an API key in Settings \u2192 API.", "Lemon Squeezy API key",
            std::nullopt, false, false},
        {"dodo", "Dodo Payments", "creditcard.circle", "MRR, revenue, customers",
            "Subscriptions and payments. Use a read-only key (Dashboard \u2192 Developer \u2192 API Keys). Leave Brand "
            "empty to combine all brands.",
            "Dodo Payments API key", E {"Brand ID (optional)", "brand_\u2026 (Dashboard \u2192 Brands)"}, true, false},
        {"trustmrr", "TrustMRR", "building.2", "Verified startup MRR & revenue",
            "Verified startup revenue from TrustMRR. Create an API key in the developer dashboard.",
            "TrustMRR API key (tmrr_\u2026)", E {"Startup slug", "my-startup"}, false, false},
        {"ahrefs", "Ahrefs", "link", "Domain Rating at a glance",
            "Domain Rating lookup, free with any Ahrefs account. Ahrefs now requires an API key; create a free one "
            "at Account \u2192 API keys. Calls Ahrefs directly from your computer.",
            "Ahrefs API key", E {"Domain", "example.com"}, false, false},
        {"coingecko", "Crypto", "bitcoinsign.circle", "Coin price & 24h change",
            "Track any coin from CoinGecko (e.g. bitcoin, solana). No key needed.", "", E {"Coin id", "bitcoin"}, false,
            true},
        {"hackernews", "Hacker News", "flame", "Your HN karma", "Karma for any Hacker News username. No key needed.",
            "", E {"Username", "pg"}, false, true},
        {"reddit", "Reddit", "bubble.left.and.bubble.right", "Your karma & followers",
            "Karma and followers for any Reddit username. No key needed.", "", E {"Username", "spez"}, false, true},
        {"producthunt", "Product Hunt", "p.circle", "Your follower count",
            "Follower count for any Product Hunt username, read from your public profile. No key needed.", "",
            E {"Username", "rrhoover"}, false, true},
        {"bluesky", "Bluesky", "cloud", "Followers, following & posts",
            "Public Bluesky profile stats for any handle. No key needed.", "", E {"Handle", "alice.bsky.social"}, false,
            true},
        {"currency", "Exchange rate", "arrow.left.arrow.right", "Live FX between two currencies",
            "Live exchange rate from the European Central Bank (Frankfurter). No key needed.", "",
            E {"Pair", "USD/INR"}, false, true},
        {"rss", "RSS feed", "dot.radiowaves.up.forward", "Latest headlines from any feed",
            "Show the latest items from any RSS or Atom feed: a blog, changelog, or news. No key needed.", "",
            E {"Feed URL", "https://example.com/feed.xml"}, false, true},
        {"gumroad", "Gumroad", "bag", "Today's sales & revenue",
            "Sales and revenue today from Gumroad. Create an access token in Settings \u2192 Advanced \u2192 "
            "Applications.",
            "Gumroad access token", std::nullopt, false, false},
        {"polar", "Polar", "bolt.circle", "MRR, revenue & subscriptions",
            "Month-to-date metrics from Polar. Create an Organization Access Token (polar_oat_\u2026) in the Polar "
            "dashboard.",
            "Polar access token", std::nullopt, false, false},
    };
    return table;
}

std::optional<IntegrationsCatalogue::ProviderMeta> IntegrationsCatalogue::providerMeta(const QString& id)
{
    for (const ProviderMeta& meta : providers()) {
        if (meta.id == id)
            return meta;
    }
    return std::nullopt;
}

QString IntegrationsCatalogue::providerTitle(const QString& id)
{
    if (id == QLatin1String("stripe"))
        return QStringLiteral("Stripe");
    if (id == QLatin1String("github"))
        return QStringLiteral("GitHub");
    if (const auto meta = providerMeta(id))
        return meta->name;
    return ProviderRoutines::capitalized(id);
}

std::optional<IntegrationsCatalogue::Card> IntegrationsCatalogue::card(
    const QString& id, const IntegrationsStore& store)
{
    Card card;
    card.id = id;
    if (id == QLatin1String("quote")) {
        card.icon = QStringLiteral("quote.bubble");
        card.name = QStringLiteral("Quote of the Day");
        card.blurb = QStringLiteral("Daily inspiration");
        card.status = store.quoteEnabled() ? QStringLiteral("Connected") : QString();
        card.noKey = true;
        return card;
    }
    if (id == QLatin1String("stripe")) {
        card.icon = QStringLiteral("creditcard");
        card.name = QStringLiteral("Stripe");
        card.blurb = QStringLiteral("Revenue, MRR, customers");
    } else if (id == QLatin1String("github")) {
        card.icon = QStringLiteral("chevron.left.forwardslash.chevron.right");
        card.name = QStringLiteral("GitHub");
        card.blurb = QStringLiteral("Stars, followers, open PRs");
    } else if (const auto meta = providerMeta(id)) {
        card.icon = meta->icon;
        card.name = meta->name;
        card.blurb = meta->blurb;
        card.noKey = meta->keyless;
    } else {
        return std::nullopt;
    }
    qsizetype ready = 0;
    for (const IntegrationConnection& connection : store.connectionsFor(id)) {
        if (store.isReady(connection))
            ++ready;
    }
    if (ready > 0)
        card.status = ready == 1 ? QStringLiteral("1 connected") : QStringLiteral("%1 connected").arg(ready);
    return card;
}
