#include "Net/ServiceEndpoints.h"

#include "Core/Log.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString originKey(const QUrl& url)
{
    return url.host().toLower() + QLatin1Char(':') + QString::number(url.port(80));
}

} // namespace

ServiceEndpoints::ServiceEndpoints()
{
    // Hosts of the public services. The request paths are appended by each
    // client, so a base here carries only the part that every path shares.
    const std::pair<QString, const char*> builtIn[] = {
        {openMeteoForecast, "https://api.open-meteo.com"},
        {openMeteoAirQuality, "https://air-quality-api.open-meteo.com"},
        {stripe, "https://api.stripe.com"},
        {github, "https://api.github.com"},
        {githubContributions, "https://github-contributions-api.jogruber.de"},
        {chartmogul, "https://api.chartmogul.com"},
        {lemonsqueezy, "https://api.lemonsqueezy.com"},
        {dodo, "https://live.dodopayments.com"},
        {plausible, "https://plausible.io/api"},
        {trustmrr, "https://trustmrr.com/api"},
        {ahrefs, "https://api.ahrefs.com/v3"},
        {coingecko, "https://api.coingecko.com/api"},
        {hackernews, "https://hacker-news.firebaseio.com"},
        {reddit, "https://www.reddit.com"},
        {redditLegacy, "https://old.reddit.com"},
        {producthunt, "https://www.producthunt.com"},
        {bluesky, "https://public.api.bsky.app"},
        {exchangeRates, "https://open.er-api.com/v6"},
        {frankfurter, "https://api.frankfurter.app"},
        {vercel, "https://api.vercel.com"},
        {netlify, "https://api.netlify.com/api"},
        {gumroad, "https://api.gumroad.com"},
        {polar, "https://api.polar.sh"},
        {zenquotes, "https://zenquotes.io/api"},
        {quotable, "https://api.quotable.io"},
        {onThisDay, "https://byabbe.se/on-this-day"},
        {issPosition, "https://api.wheretheiss.at/v1"},
        {espn, "https://site.api.espn.com/apis"},
        {espnLogos, "https://a.espncdn.com"},
        {yahooFinance, "https://query1.finance.yahoo.com"},
    };
    for (const auto& [name, address] : builtIn)
        m_urls.insert(name, QUrl(QString::fromLatin1(address)));
}

QStringList ServiceEndpoints::applyOverrideFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    return applyOverrides(file.readAll());
}

QStringList ServiceEndpoints::applyOverrides(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject())
        return {QStringLiteral("not a JSON object (%1)").arg(parseError.errorString())};

    QStringList problems;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString name = it.key();
        if (!m_urls.contains(name)) {
            problems << QStringLiteral("unknown service \"%1\"").arg(name);
            continue;
        }
        const QUrl url(it.value().toString(), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!it.value().isString() || !url.isValid() || url.host().isEmpty()
            || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
            problems << QStringLiteral("\"%1\" is not an http(s) address").arg(name);
            continue;
        }
        if (scheme == QLatin1String("http")) {
            if (!isLoopbackHost(url.host())) {
                problems << QStringLiteral("\"%1\": plain http is only taken for a loopback host").arg(name);
                continue;
            }
            m_plainLoopbackOrigins.insert(originKey(url));
        }
        QUrl base = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
        m_urls.insert(name, base);
        m_overridden.insert(name);
    }
    return problems;
}

QStringList ServiceEndpoints::services() const
{
    QStringList names = m_urls.keys();
    names.sort();
    return names;
}

QUrl ServiceEndpoints::baseUrl(const QString& service) const
{
    return m_urls.value(service);
}

QUrl ServiceEndpoints::url(const QString& service, const QString& path, const QUrlQuery& query) const
{
    QUrl url = baseUrl(service);
    if (url.isEmpty())
        return url;
    QString basePath = url.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path));
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

std::optional<QString> ServiceEndpoints::refusalForKeyedRequest(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") && !url.host().isEmpty())
        return std::nullopt;
    if (scheme == QLatin1String("http") && isLoopbackHost(url.host())
        && m_plainLoopbackOrigins.contains(originKey(url)))
        return std::nullopt;
    return QStringLiteral("Refused to send a key over an insecure connection (%1)").arg(redacted(url));
}

QString ServiceEndpoints::redacted(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}
