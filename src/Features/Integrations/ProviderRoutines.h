#pragma once

#include "Models/SimpleIntegrationStats.h"
#include "Net/ProviderHTTP.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>

class ServiceEndpoints;

// What the web providers share: how an address is put together from a
// service's base and the user's input, the JSON and page downloads, the
// loose JSON number readings and the first-integer scanners of scraped
// pages.
//
// User input always goes into an address as one encoded path segment or one
// encoded query value, so a "/", "?", "#" or "&" in a name never reaches
// another resource or adds a parameter.
class ProviderRoutines
{
public:
    ProviderRoutines() = delete;

    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    using Query = QList<std::pair<QString, QString>>;

    // The service's base address with the already-encoded path appended and
    // the query items encoded one by one, in the order given.
    static QUrl address(
        const ServiceEndpoints& endpoints, const QString& service, const QString& encodedPath, const Query& query = {});
    // One path segment or query value, every reserved character escaped.
    static QString encode(const QString& text);

    // A JSON GET through ProviderHTTP. A request with any header other than
    // the plain content ones, or with `keyedQuery` set (a token in the
    // query), counts as one that carries a secret.
    static void json(const ServiceEndpoints& endpoints, const QUrl& url, const Headers& headers,
        std::function<void(const ProviderHTTP::Result&)> done, bool keyedQuery = false);
    // A page download: the body as text (bad UTF-8 replaced), "HTTP <status>"
    // outside 200-299, or the transport failure's text.
    struct Page {
        int status = 0;
        QString text;
        std::optional<QString> error;
    };
    static void page(const QUrl& url, const Headers& headers, std::function<void(const Page&)> done,
        qint64 maxBytes = ProviderHTTP::defaultMaxBodyBytes);

    // A JSON number: integral values as they are, fractions truncated toward
    // zero; anything else, or a number outside the 64-bit range, is absent.
    static std::optional<qint64> intFromJSON(const std::optional<QJsonValue>& value);
    // An exact JSON integer (no fraction), or absent.
    static std::optional<qint64> exactInt(const QJsonValue& value);
    // A dollar amount in cents, rounded half away from zero.
    static std::optional<qint64> usdToCents(const std::optional<QJsonValue>& value);

    // The first pattern whose first capture reads as a 64-bit integer.
    // Reddit's variant matches without regard to case and drops commas from
    // the capture; Product Hunt's matches exactly and takes it as it is.
    static std::optional<qint64> firstIntIgnoringCase(const QString& text, const QStringList& patterns);
    static std::optional<qint64> firstIntExact(const QString& text, const QStringList& patterns);
    // A whole decimal text: optional sign, digits only, within 64 bits.
    static std::optional<qint64> parseInteger(const QString& text);

    // Each word's first letter upper case, the rest lower case.
    static QString capitalized(const QString& text);
    // A local calendar date as a server expects it: Gregorian, ASCII digits,
    // "yyyy-MM-dd", whatever the user's calendar and locale.
    static QString isoDate(const QDateTime& moment);
    // Blanks and line breaks removed at both ends.
    static QString trimmed(const QString& text) { return text.trimmed(); }

    // A record as every simple provider begins it.
    static SimpleIntegrationStats fresh(const QString& provider);
    static SimpleIntegrationStats failed(SimpleIntegrationStats record, const QString& message);
    static SimpleIntegrationStats succeeded(SimpleIntegrationStats record, const QString& headline,
        const QList<SimpleIntegrationStats::Chip>& chips, const QDateTime& now);
};
