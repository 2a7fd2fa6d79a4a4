/*
 * Builds endpoints and JSON bodies that let stocks and sports code run against a local HTTP
 * server. pointAt redirects the endpoints; chart gives a finished market answer, while team,
 * competitor and event nest into one another and compact turns the result into bytes. The
 * functions keep no state and are inline, so several test sources can include this header.
 */
#pragma once

#include "Net/ServiceEndpoints.h"
#include "support/HttpFixtureServer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// What the connected tests share: every connected service pointed at one
// loopback fixture server, and answers in the shape the services send.
namespace ConnectedFixtures {

// The overrides go in as JSON text, and whatever applyOverrides complains about fails the calling
// test without stopping it. Only the espn address gets a path, /apis, so URLs built on it carry
// that prefix.
inline void pointAt(ServiceEndpoints& endpoints, const QUrl& base)
{
    const QByteArray url = base.toEncoded();
    const QStringList problems = endpoints.applyOverrides(
        "{\"yahooFinance\": \"" + url + "\", \"espn\": \"" + url + "/apis\", \"espnLogos\": \"" + url + "\"}");
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char(';')).toStdString();
}

// A chart answer as the market service records it.
inline QByteArray chart(const QString& symbol, double price, double previousClose, const QString& name = "Apple Inc.",
    const QString& instrument = "EQUITY", qint64 start = 1773322200, qint64 end = 1773345600)
{
    const QJsonObject meta {{"currency", "USD"}, {"symbol", symbol}, {"exchangeName", "NMS"},
        {"instrumentType", instrument}, {"regularMarketPrice", price}, {"chartPreviousClose", previousClose},
        {"shortName", name}, {"longName", name},
        {"currentTradingPeriod",
            QJsonObject {{"regular", QJsonObject {{"timezone", "EST"}, {"start", start}, {"end", end}}}}}};
    // The middle close is null, so each chart holds a gap that the reader has to cope with. A
    // previous close of 9 and a price of 10 give 9, null, 10, at 300 s steps from start.
    const QJsonObject quote {{"close", QJsonArray {previousClose, QJsonValue(), price}}};
    const QJsonObject result {{"meta", meta}, {"timestamp", QJsonArray {start, start + 300, start + 600}},
        {"indicators", QJsonObject {{"quote", QJsonArray {quote}}}}};
    const QJsonObject root {{"chart", QJsonObject {{"result", QJsonArray {result}}, {"error", QJsonValue()}}}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// One name fills both name fields, and the logo link is derived from the id.
inline QJsonObject team(const QString& id, const QString& name, const QString& abbreviation)
{
    return QJsonObject {{"id", id}, {"displayName", name}, {"shortDisplayName", name}, {"abbreviation", abbreviation},
        {"logos", QJsonArray {QJsonObject {{"href", "https://a.espncdn.com/i/teamlogos/" + id + ".png"}}}}};
}

// The two optional values mark absence differently: a null score leaves its key out, whereas
// winner is left out only when Undefined, so a JSON null can still be sent for it.
inline QJsonObject competitor(const QJsonObject& team, const QString& homeAway, const QJsonValue& score = QJsonValue(),
    const QJsonValue& winner = QJsonValue(QJsonValue::Undefined))
{
    QJsonObject object {{"homeAway", homeAway}, {"team", team}};
    if (!score.isNull())
        object.insert("score", score);
    if (!winner.isUndefined())
        object.insert("winner", winner);
    return object;
}

// Makes an event with a single competition, the home side listed first. The state belongs to the
// competition's status, not to the event itself.
inline QJsonObject event(const QString& id, const QString& date, const QString& state, const QJsonObject& home,
    const QJsonObject& away, const QString& detail = QString())
{
    const QJsonObject status {{"type", QJsonObject {{"state", state}, {"shortDetail", detail}}}};
    const QJsonObject competition {{"competitors", QJsonArray {home, away}}, {"status", status}};
    return QJsonObject {{"id", id}, {"date", date}, {"competitions", QJsonArray {competition}}};
}

inline QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The failures every feed must take as "no data".
struct ErrorAnswer {
    const char* name;
    HttpFixtureServer::Answer answer;
};

// Covers error status codes, a body that is not JSON and a body cut short. The HTML answer sets no
// status of its own, so its content is what makes it unusable.
inline QList<ErrorAnswer> errorAnswers()
{
    HttpFixtureServer::Answer html;
    html.headers = {{"Content-Type", "text/html"}};
    html.body = "<html><body>Service temporarily unavailable</body></html>";
    // The full text is well-formed JSON with keys for both market and sports answers, so it is the
    // cut set below that makes it a failure, and one answer serves either feed.
    HttpFixtureServer::Answer truncated
        = HttpFixtureServer::json(R"({"chart":{"result":[{"meta":{"regularMarketPrice":1)"
                                  R"(,"symbol":"X"}}]},"events":[],"sports":[]})");
    truncated.truncate = true;
    return {
        {"401", HttpFixtureServer::json(R"({"finance":{"error":{"code":"Unauthorized"}}})", 401)},
        {"429", HttpFixtureServer::json("Too Many Requests", 429)},
        {"500", HttpFixtureServer::json(R"({"error":"boom"})", 500)},
        {"HTML", html},
        {"truncated", truncated},
    };
}

} // namespace ConnectedFixtures
