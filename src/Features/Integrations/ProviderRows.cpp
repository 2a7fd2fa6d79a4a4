/*
 * Holds the fixed table that ties each integration's texts, input fields, endpoint and display
 * choices to the code that fetches its data. The fetch functions adapt services with different
 * fetch() signatures to one common form: each passes a small lambda to ProviderDescriptor::serve,
 * which picks the key, the extra text or the item count out of the request. The table is built on
 * the first call of all() and shared from then on. find() searches it by provider id and feeding()
 * by widget kind, and both hand out pointers into that shared list.
 */
#include "Features/Integrations/ProviderRows.h"

#include "Features/Integrations/AhrefsService.h"
#include "Features/Integrations/BlueskyService.h"
#include "Features/Integrations/ChartMogulService.h"
#include "Features/Integrations/CoinGeckoService.h"
#include "Features/Integrations/CurrencyService.h"
#include "Features/Integrations/DodoService.h"
#include "Features/Integrations/GitHubService.h"
#include "Features/Integrations/GumroadService.h"
#include "Features/Integrations/HackerNewsService.h"
#include "Features/Integrations/LemonSqueezyService.h"
#include "Features/Integrations/NetlifyService.h"
#include "Features/Integrations/PlausibleService.h"
#include "Features/Integrations/PolarService.h"
#include "Features/Integrations/ProductHuntService.h"
#include "Features/Integrations/RSSService.h"
#include "Features/Integrations/RedditService.h"
#include "Features/Integrations/StripeService.h"
#include "Features/Integrations/TrustMRRService.h"
#include "Features/Integrations/VercelService.h"
#include "Net/ServiceEndpoints.h"

namespace {

using RowField = ProviderDescriptor::Field;
using RowRequest = ProviderRequest;
using SimpleRecord = SimpleIntegrationStats;
// The record type is a parameter because the services answer with different ones, such as
// StripeStats, RevenueStats or the simple record. It must be the same type that serve is
// instantiated with.
template <typename Record> using RowReply = IntegrationServices::Reply<Record>;

// Builds the input for a key. It has no label, just the placeholder, and its fourth value is true
// where extraOfRow() sets false. Rows whose fetcher dereferences the key must leave optional at
// false; GitHub is the row that sets it to true.
RowField keyOfRow(const char* placeholder, bool optional = false)
{
    // The placeholders are decoded as UTF-8 because some hold characters outside ASCII, such as
    // the ellipsis in "rk_live_…"; read as Latin-1, it would show as several wrong characters.
    return RowField {RowField::Role::key, QString(), QString::fromUtf8(placeholder), true, optional};
}

// Builds the input for the provider's other value, for example a domain, a username or a currency
// pair. The text typed there reaches the service as request.extra. The label may be empty, as in
// the GitHub row, which relies on its placeholder alone.
RowField extraOfRow(const char* label, const char* placeholder, bool optional = false)
{
    return RowField {RowField::Role::extra, QString::fromUtf8(label), QString::fromUtf8(placeholder), false, optional};
}

// Services called with the key alone, the extra alone, or both.
template <typename Service, typename Record>
ProviderDescriptor::Fetcher fetchByKey(const ProviderEnvironment& environment)
{
    // The lambda captures nothing: all it needs arrives as arguments, so one fetcher carries no
    // state from one request to the next through it.
    return ProviderDescriptor::serve<Service, Record>(
        environment, [](Service& service, const RowRequest& request, RowReply<Record> reply) {
            // The dereference requires a key to be present. The rows that use this function all
            // declare a key field that is not optional, and a new row must do the same or use a
            // fetcher that accepts a missing key.
            service.fetch(*request.key, reply);
        });
}

// Needs no Record parameter, since the services used with it all answer with the simple record.
// The request's key is not read at all, which suits the rows that declare no key field, such as
// Reddit or CoinGecko.
template <typename Service> ProviderDescriptor::Fetcher fetchByExtra(const ProviderEnvironment& environment)
{
    return ProviderDescriptor::serve<Service, SimpleRecord>(
        environment, [](Service& service, const RowRequest& request, RowReply<SimpleRecord> reply) {
            service.fetch(request.extra, reply);
        });
}

// Serves rows that have both inputs. The key must be present, as in fetchByKey(), but the extra is
// passed on even when it is empty. The Dodo row depends on this: its brand field is optional, and
// an empty brand stands for all brands combined.
template <typename Service, typename Record>
ProviderDescriptor::Fetcher fetchByKeyAndExtra(const ProviderEnvironment& environment)
{
    return ProviderDescriptor::serve<Service, Record>(
        environment, [](Service& service, const RowRequest& request, RowReply<Record> reply) {
            service.fetch(*request.key, request.extra, reply);
        });
}

// GitHub has its own adapter for two reasons: its service takes the extra before the key, and its
// key is optional.
ProviderDescriptor::Fetcher fetchGitHub(const ProviderEnvironment& environment)
{
    return ProviderDescriptor::serve<GitHubService, GitHubStats>(
        environment, [](GitHubService& service, const RowRequest& request, RowReply<GitHubStats> reply) {
            // The key goes over without being dereferenced, so the service itself sees whether
            // there is one. Using fetchByKeyAndExtra() here would dereference a missing key for
            // users who enter just a username.
            service.fetch(request.extra, request.key, reply);
        });
}

// The feed adapter is the one that reads request.count. It belongs with the itemCount flag, which
// the rss row alone sets, and it ignores the key.
ProviderDescriptor::Fetcher fetchFeed(const ProviderEnvironment& environment)
{
    return ProviderDescriptor::serve<RSSService, SimpleRecord>(
        environment, [](RSSService& service, const RowRequest& request, RowReply<SimpleRecord> reply) {
            service.fetch(request.extra, request.count, reply);
        });
}

// Builds the rows in a fixed order, which all() keeps. Each fetcher entry names a function without
// calling it, so no environment is needed to build the table; it is supplied later, when a fetcher
// is wanted. The family has to agree with the record type of the fetcher: F::revenue goes with
// RevenueStats, F::analytics with AnalyticsStats, and rows that answer with the simple record
// leave the family at its default.
QList<ProviderDescriptor> providerTable()
{
    using F = ProviderFamily;
    using C = ProviderDescriptor::Card;
    using S = ProviderDescriptor::Status;
    using G = ProviderDescriptor::Group;
    // Latin-1 is enough for these literals because the addresses are plain ASCII; labels and
    // placeholders go through fromUtf8() instead.
    const auto url = [](const char* text) { return QUrl(QString::fromLatin1(text)); };
    // Designated initializers must follow the order in which ProviderDescriptor declares its
    // members, and a member left out takes its default. Ids are unique, and no widget kind appears
    // in two rows, so both lookups have one possible answer. A hintKind, where given, is also one
    // of the row's own cardKinds. Rows with a key field also carry a keyHelp address. The rss row
    // names no endpoint, since its address is the feed URL the user enters. The last three rows
    // leave out group, blurb and hintKind.
    return {
        {.id = "stripe",
            .group = G::revenue,
            .title = "Stripe",
            .icon = "creditcard",
            .blurb = "Revenue, MRR, customers",
            .fields = {keyOfRow("Read-only key (rk_live_\u2026 or sk_live_\u2026)")},
            .endpoint = ServiceEndpoints::stripe,
            .family = F::stripe,
            .fetcher = fetchByKey<StripeService, StripeStats>,
            .cardKinds = {"revenue"},
            .status = S::stripe,
            .keyHelp = url("https://dashboard.stripe.com/apikeys"),
            .hintKind = "revenue"},
        {.id = "chartmogul",
            .group = G::revenue,
            .title = "ChartMogul",
            .icon = "chart.line.uptrend.xyaxis",
            .blurb = "MRR, ARR, customers",
            .subtitle = "Subscription analytics on your wallpaper. Use a read-only API key (ChartMogul \u2192 Profile "
                        "\u2192 API keys).",
            .fields = {keyOfRow("ChartMogul API key")},
            .endpoint = ServiceEndpoints::chartmogul,
            .family = F::revenue,
            .fetcher = fetchByKey<ChartMogulService, RevenueStats>,
            .cardKinds = {"chartmogul"},
            .status = S::revenue,
            .keyHelp = url("https://app.chartmogul.com/#/admin/api"),
            .hintKind = "chartmogul"},
        {.id = "lemonsqueezy",
            .group = G::revenue,
            .title = "Lemon Squeezy",
            .icon = "cart",
            .blurb = "MRR, revenue, trials",
            .subtitle = "Store revenue and subscriptions. Create an API key in Settings \u2192 API.",
            .fields = {keyOfRow("Lemon Squeezy API key")},
            .endpoint = ServiceEndpoints::lemonsqueezy,
            .family = F::revenue,
            .fetcher = fetchByKey<LemonSqueezyService, RevenueStats>,
            .cardKinds = {"lemonsqueezy"},
            .status = S::revenue,
            .keyHelp = url("https://app.lemonsqueezy.com/settings/api"),
            .hintKind = "lemonsqueezy"},
        {.id = "dodo",
            .group = G::revenue,
            .title = "Dodo Payments",
            .icon = "creditcard.circle",
            .blurb = "MRR, revenue, customers",
            .subtitle = "Subscriptions and payments. Use a read-only key (Dashboard \u2192 Developer \u2192 API Keys). "
                        "Leave Brand empty to combine all brands.",
            .fields = {extraOfRow("Brand ID (optional)", "brand_\u2026 (Dashboard \u2192 Brands)", true),
                keyOfRow("Dodo Payments API key")},
            .endpoint = ServiceEndpoints::dodo,
            .family = F::revenue,
            .fetcher = fetchByKeyAndExtra<DodoService, RevenueStats>,
            .cardKinds = {"dodo"},
            .status = S::revenue,
            .keyHelp = url("https://app.dodopayments.com/"),
            .hintKind = "dodo"},
        {.id = "gumroad",
            .group = G::revenue,
            .title = "Gumroad",
            .icon = "bag",
            .blurb = "Today's sales & revenue",
            .subtitle = "Sales and revenue today from Gumroad. Create an access token in Settings \u2192 Advanced "
                        "\u2192 Applications.",
            .fields = {keyOfRow("Gumroad access token")},
            .endpoint = ServiceEndpoints::gumroad,
            .fetcher = fetchByKey<GumroadService, SimpleRecord>,
            .cardKinds = {"gumroad"},
            .card = C::summaryUntitled,
            .keyHelp = url("https://app.gumroad.com/settings/advanced"),
            .hintKind = "gumroad"},
        {.id = "polar",
            .group = G::revenue,
            .title = "Polar",
            .icon = "bolt.circle",
            .blurb = "MRR, revenue & subscriptions",
            .subtitle = "Month-to-date metrics from Polar. Create an Organization Access Token (polar_oat_\u2026) in "
                        "the Polar dashboard.",
            .fields = {keyOfRow("Polar access token")},
            .endpoint = ServiceEndpoints::polar,
            .fetcher = fetchByKey<PolarService, SimpleRecord>,
            .cardKinds = {"polar"},
            .card = C::summaryUntitled,
            .keyHelp = url("https://polar.sh/settings"),
            .hintKind = "polar"},
        {.id = "trustmrr",
            .group = G::revenue,
            .title = "TrustMRR",
            .icon = "building.2",
            .blurb = "Verified startup MRR & revenue",
            .subtitle = "Verified startup revenue from TrustMRR. Create an API key in the developer dashboard.",
            .fields = {extraOfRow("Startup slug", "my-startup"), keyOfRow("TrustMRR API key (tmrr_\u2026)")},
            .endpoint = ServiceEndpoints::trustmrr,
            .fetcher = fetchByKeyAndExtra<TrustMRRService, SimpleRecord>,
            .cardKinds = {"trustmrr"},
            .status = S::firstChips,
            .keyHelp = url("https://trustmrr.com/"),
            .hintKind = "trustmrr"},
        {.id = "ahrefs",
            .group = G::seo,
            .title = "Ahrefs",
            .icon = "link",
            .blurb = "Domain Rating at a glance",
            .subtitle = "Domain Rating lookup, free with any Ahrefs account. Ahrefs now requires an API key; create a "
                        "free one at Account \u2192 API keys. Calls Ahrefs directly from your computer.",
            .fields = {extraOfRow("Domain", "example.com"), keyOfRow("Ahrefs API key")},
            .endpoint = ServiceEndpoints::ahrefs,
            .fetcher = fetchByKeyAndExtra<AhrefsService, SimpleRecord>,
            .cardKinds = {"ahrefs"},
            .card = C::rating,
            .status = S::firstChips,
            .keyHelp = url("https://app.ahrefs.com/account/api-keys"),
            .attributionToggle = true,
            .hintKind = "ahrefs"},
        {.id = "github",
            .group = G::developer,
            .title = "GitHub",
            .icon = "chevron.left.forwardslash.chevron.right",
            .blurb = "Stars, followers, open PRs",
            .fields = {extraOfRow("", "Username (required)"), keyOfRow("Personal access token (optional)", true)},
            .endpoint = ServiceEndpoints::github,
            .family = F::github,
            .fetcher = fetchGitHub,
            .cardKinds = {"github", "githubGraph"},
            .status = S::github,
            .keyHelp = url("https://github.com/settings/tokens"),
            .hintKind = "github"},
        {.id = "rss",
            .group = G::developer,
            .title = "RSS feed",
            .icon = "dot.radiowaves.up.forward",
            .blurb = "Latest headlines from any feed",
            .subtitle = "Show the latest items from any RSS or Atom feed: a blog, changelog, or news. No key needed.",
            .fields = {extraOfRow("Feed URL", "https://example.com/feed.xml")},
            .fetcher = fetchFeed,
            .cardKinds = {"rss"},
            .itemCount = true,
            .hintKind = "rss"},
        {.id = "reddit",
            .group = G::audience,
            .title = "Reddit",
            .icon = "bubble.left.and.bubble.right",
            .blurb = "Your karma & followers",
            .subtitle = "Karma and followers for any Reddit username. No key needed.",
            .fields = {extraOfRow("Username", "spez")},
            .endpoint = ServiceEndpoints::reddit,
            .fetcher = fetchByExtra<RedditService>,
            .cardKinds = {"reddit"},
            .card = C::summary,
            .status = S::firstChips,
            .hintKind = "reddit"},
        {.id = "bluesky",
            .group = G::audience,
            .title = "Bluesky",
            .icon = "cloud",
            .blurb = "Followers, following & posts",
            .subtitle = "Public Bluesky profile stats for any handle. No key needed.",
            .fields = {extraOfRow("Handle", "alice.bsky.social")},
            .endpoint = ServiceEndpoints::bluesky,
            .fetcher = fetchByExtra<BlueskyService>,
            .cardKinds = {"bluesky"},
            .card = C::summary,
            .hintKind = "bluesky"},
        {.id = "producthunt",
            .group = G::audience,
            .title = "Product Hunt",
            .icon = "p.circle",
            .blurb = "Your follower count",
            .subtitle = "Follower count for any Product Hunt username, read from your public profile. No key needed.",
            .fields = {extraOfRow("Username", "rrhoover")},
            .endpoint = ServiceEndpoints::producthunt,
            .fetcher = fetchByExtra<ProductHuntService>,
            .cardKinds = {"producthunt"},
            .card = C::summary,
            .hintKind = "producthunt"},
        {.id = "hackernews",
            .group = G::audience,
            .title = "Hacker News",
            .icon = "flame",
            .blurb = "Your HN karma",
            .subtitle = "Karma for any Hacker News username. No key needed.",
            .fields = {extraOfRow("Username", "pg")},
            .endpoint = ServiceEndpoints::hackernews,
            .fetcher = fetchByExtra<HackerNewsService>,
            .cardKinds = {"hackernews"},
            .card = C::summary,
            .status = S::firstChips,
            .hintKind = "hackernews"},
        {.id = "coingecko",
            .group = G::markets,
            .title = "Crypto",
            .icon = "bitcoinsign.circle",
            .blurb = "Coin price & 24h change",
            .subtitle = "Track any coin from CoinGecko (e.g. bitcoin, solana). No key needed.",
            .fields = {extraOfRow("Coin id", "bitcoin")},
            .endpoint = ServiceEndpoints::coingecko,
            .fetcher = fetchByExtra<CoinGeckoService>,
            .cardKinds = {"coingecko"},
            .card = C::crypto,
            .status = S::firstChips,
            .extraHelp = ProviderDescriptor::Link {"Find your coin id", url("https://www.coingecko.com/")},
            .hintKind = "coingecko"},
        {.id = "currency",
            .group = G::markets,
            .title = "Exchange rate",
            .icon = "arrow.left.arrow.right",
            .blurb = "Live FX between two currencies",
            .subtitle = "Live exchange rate from the European Central Bank (Frankfurter). No key needed.",
            .fields = {extraOfRow("Pair", "USD/INR")},
            .endpoint = ServiceEndpoints::frankfurter,
            .fetcher = fetchByExtra<CurrencyService>,
            .cardKinds = {"currency"},
            .card = C::summary,
            .extraHelp = ProviderDescriptor::Link {"Supported currency codes", url("https://www.frankfurter.app/docs")},
            .hintKind = "currency"},
        {.id = "plausible",
            .title = "Plausible",
            .icon = "chart.xyaxis.line",
            .fields = {extraOfRow("Site", "example.com"), keyOfRow("API key")},
            .endpoint = ServiceEndpoints::plausible,
            .family = F::analytics,
            .fetcher = fetchByKeyAndExtra<PlausibleService, AnalyticsStats>,
            .cardKinds = {"analytics"},
            .keyHelp = url("https://plausible.io/settings#api-keys")},
        {.id = "vercel",
            .title = "Vercel",
            .icon = "triangle",
            .fields = {keyOfRow("API key")},
            .endpoint = ServiceEndpoints::vercel,
            .fetcher = fetchByKey<VercelService, SimpleRecord>,
            .cardKinds = {"vercel"},
            .card = C::summaryUntitled,
            .keyHelp = url("https://vercel.com/account/tokens")},
        {.id = "netlify",
            .title = "Netlify",
            .icon = "globe",
            .fields = {keyOfRow("API key")},
            .endpoint = ServiceEndpoints::netlify,
            .fetcher = fetchByKey<NetlifyService, SimpleRecord>,
            .cardKinds = {"netlify"},
            .card = C::summaryUntitled,
            .keyHelp = url("https://app.netlify.com/user/applications#personal-access-tokens")},
    };
}

} // namespace

// Returns the shared list by const reference, so callers loop over it without copying it. find()
// and feeding() rely on this: with a list returned by value, the pointers they give out would
// refer to a temporary.
const QList<ProviderDescriptor>& ProviderRows::all()
{
    // A function-local static is built once, on the first call, and the language makes that safe
    // even when several threads arrive together. Nothing changes the list afterwards, so the
    // addresses of its rows stay the same until the program shuts down.
    static const QList<ProviderDescriptor> rows = providerTable();
    return rows;
}

// Walks the table from the top and returns the address of the row itself, not a copy. The caller
// must not delete it and has to test for null before using it.
const ProviderDescriptor* ProviderRows::find(const QString& id)
{
    for (const ProviderDescriptor& row : all()) {
        // The comparison is exact and case-sensitive: "github" finds a row, "GitHub" does not. An
        // id that has been stored elsewhere therefore stops resolving if it is renamed in the
        // table.
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// Looks up by what is shown, not by who provides it, so the argument is not always a provider id:
// "revenue" leads to the stripe row and "analytics" to the plausible row, while find() returns
// null for both words.
const ProviderDescriptor* ProviderRows::feeding(const QString& kind)
{
    for (const ProviderDescriptor& row : all()) {
        // A row can list several kinds, so this is a membership test: "github" and "githubGraph"
        // both give the GitHub row. The first match wins, which means that a kind added to a
        // second row would never reach that row.
        if (row.cardKinds.contains(kind))
            return &row;
    }
    return nullptr;
}
