#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <optional>

// The base address of every web service the app talks to. Each service has a
// fixed name; its address is built in and may be replaced by a JSON file named
// in the environment variable KIVO_ENDPOINTS:
//
//     { "openMeteoForecast": "http://127.0.0.1:40123", "stripe": "https://..." }
//
// Tests point every service at a loopback fixture server this way, and a
// packager can point one at a mirror. A plain-http address is only taken from
// the file when it names a loopback host, so a stray file can never make a
// request that carries a secret travel in the clear.
class ServiceEndpoints
{
public:
    // Service names, the keys of the override file.
    static inline const QString openMeteoForecast = QStringLiteral("openMeteoForecast");
    static inline const QString openMeteoAirQuality = QStringLiteral("openMeteoAirQuality");
    static inline const QString stripe = QStringLiteral("stripe");
    static inline const QString github = QStringLiteral("github");
    static inline const QString githubContributions = QStringLiteral("githubContributions");
    static inline const QString chartmogul = QStringLiteral("chartmogul");
    static inline const QString lemonsqueezy = QStringLiteral("lemonsqueezy");
    static inline const QString dodo = QStringLiteral("dodo");
    static inline const QString plausible = QStringLiteral("plausible");
    static inline const QString trustmrr = QStringLiteral("trustmrr");
    static inline const QString ahrefs = QStringLiteral("ahrefs");
    static inline const QString coingecko = QStringLiteral("coingecko");
    static inline const QString hackernews = QStringLiteral("hackernews");
    static inline const QString reddit = QStringLiteral("reddit");
    static inline const QString redditLegacy = QStringLiteral("redditLegacy");
    static inline const QString producthunt = QStringLiteral("producthunt");
    static inline const QString bluesky = QStringLiteral("bluesky");
    static inline const QString exchangeRates = QStringLiteral("exchangeRates");
    static inline const QString frankfurter = QStringLiteral("frankfurter");
    static inline const QString vercel = QStringLiteral("vercel");
    static inline const QString netlify = QStringLiteral("netlify");
    static inline const QString gumroad = QStringLiteral("gumroad");
    static inline const QString polar = QStringLiteral("polar");
    static inline const QString zenquotes = QStringLiteral("zenquotes");
    static inline const QString quotable = QStringLiteral("quotable");
    static inline const QString onThisDay = QStringLiteral("onThisDay");
    static inline const QString issPosition = QStringLiteral("issPosition");
    static inline const QString espn = QStringLiteral("espn");
    static inline const QString espnLogos = QStringLiteral("espnLogos");
    static inline const QString yahooFinance = QStringLiteral("yahooFinance");

    // The built-in addresses only.
    ServiceEndpoints();

    // Applies an override object. Unknown names, values that are not strings,
    // addresses that are not absolute http(s) URLs with a host, and plain-http
    // addresses on a host that is not loopback are skipped, each named in the
    // returned list of problems. Valid entries are applied either way.
    QStringList applyOverrides(const QByteArray& json);
    // Reads and applies the file; a missing or unreadable file is one problem.
    QStringList applyOverrideFile(const QString& path);

    QStringList services() const;
    // The base address of a service; an empty URL for an unknown name.
    QUrl baseUrl(const QString& service) const;
    bool isOverridden(const QString& service) const { return m_overridden.contains(service); }

    // The base address with the path appended (the base's own path kept in
    // front) and the query set in the given order.
    QUrl url(const QString& service, const QString& path, const QUrlQuery& query = QUrlQuery()) const;

    // Whether a request that carries a secret may go to this address: https
    // anywhere; plain http only to a loopback host and port that an override
    // named. Returns the refusal text, without the query, or nothing.
    std::optional<QString> refusalForKeyedRequest(const QUrl& url) const;

    // The address as it may appear in an error text: no user info, no query,
    // no fragment.
    static QString redacted(const QUrl& url);

private:
    QHash<QString, QUrl> m_urls;
    QSet<QString> m_overridden;
    // "host:port" of every plain-http loopback address an override named.
    QSet<QString> m_plainLoopbackOrigins;
};
