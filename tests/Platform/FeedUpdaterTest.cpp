#include "Platform/FeedUpdater.h"
#include "support/VirtualClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

using Kind = Updater::Result::Kind;

struct FeedCase {
    const char* name;
    QByteArray document;
    Kind kind;
    QString latest;
    QUrl page;
};

TEST(FeedUpdater, FeedDocumentsAgainstVersion142)
{
    const std::vector<FeedCase> cases = {
        {"newer", R"({"version": "1.5.0", "url": "https://example.org/kivo"})", Kind::UpdateAvailable,
            QStringLiteral("1.5.0"), QUrl(QStringLiteral("https://example.org/kivo"))},
        {"numeric, not textual, order", R"({"version": "1.10"})", Kind::UpdateAvailable, QStringLiteral("1.10"),
            QUrl()},
        {"same", R"({"version": "1.4.2"})", Kind::UpToDate, QStringLiteral("1.4.2"), QUrl()},
        {"older", R"({"version": "1.4.1"})", Kind::UpToDate, QStringLiteral("1.4.1"), QUrl()},
        {"page not https", R"({"version": "2", "url": "http://example.org/kivo"})", Kind::UpdateAvailable,
            QStringLiteral("2"), QUrl()},
        {"page a script", R"json({"version": "2", "url": "javascript:alert(1)"})json", Kind::UpdateAvailable,
            QStringLiteral("2"), QUrl()},
        {"no version", R"({"url": "https://example.org"})", Kind::Failed, QString(), QUrl()},
        {"version with suffix", R"({"version": "1.5beta"})", Kind::Failed, QString(), QUrl()},
        {"version a number", R"({"version": 2})", Kind::Failed, QString(), QUrl()},
        {"array", R"(["1.5.0"])", Kind::Failed, QString(), QUrl()},
        {"not JSON", "<rss/>", Kind::Failed, QString(), QUrl()},
        {"empty", "", Kind::Failed, QString(), QUrl()},
    };
    for (const FeedCase& c : cases) {
        const Updater::Result result = FeedUpdater::evaluateFeed(c.document, QStringLiteral("1.4.2"));
        EXPECT_EQ(result.kind, c.kind) << c.name;
        EXPECT_EQ(result.latestVersion, c.latest) << c.name;
        EXPECT_EQ(result.downloadPage, c.page) << c.name;
        EXPECT_EQ(result.error.isEmpty(), c.kind != Kind::Failed) << c.name;
    }
}

TEST(FeedUpdater, OnlySecureOrLocalFeedsAreFetched)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("https://example.org/feed.json"), true},
        {QStringLiteral("http://127.0.0.1:8080/feed.json"), true},
        {QStringLiteral("http://localhost/feed.json"), true},
        {QStringLiteral("http://[::1]/feed.json"), true},
        {QStringLiteral("http://example.org/feed.json"), false},
        {QStringLiteral("http://127.0.0.1.example.org/feed.json"), false},
        {QStringLiteral("ftp://example.org/feed.json"), false},
        {QStringLiteral("file:///tmp/feed.json"), false},
        {QStringLiteral("https:///feed.json"), false},
    };
    for (const auto& [url, acceptable] : cases)
        EXPECT_EQ(FeedUpdater::isAcceptableUrl(QUrl(url)), acceptable) << url.toStdString();
}

// One canned HTTP answer for every request, on a loopback port.
class CannedHttpServer
{
public:
    explicit CannedHttpServer(QByteArray response)
        : m_response(std::move(response))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    socket->write(m_response);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(m_server.serverPort())); }

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_request;
};

QByteArray httpResponse(const QByteArray& status, const QByteArray& body, const QByteArray& extraHeaders = {})
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

std::optional<std::pair<Updater::Result, bool>> checkAgainst(const QByteArray& response, bool userInitiated)
{
    CannedHttpServer server(response);
    VirtualClock clock;
    FeedUpdater updater(server.url(), QStringLiteral("1.4.2"), clock);
    std::optional<std::pair<Updater::Result, bool>> outcome;
    QObject::connect(&updater, &Updater::checkFinished,
        [&outcome](const Updater::Result& result, bool user) { outcome = std::make_pair(result, user); });
    EXPECT_TRUE(updater.canCheckForUpdates());
    if (userInitiated)
        updater.checkForUpdates();
    else
        updater.startAutomaticChecks();
    // A guard against a hanging test only; nothing here is timed.
    QDeadlineTimer guard(10000);
    while (!outcome && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!userInitiated) {
        EXPECT_EQ(clock.pendingTimers(), 1); // the next background check
    }
    return outcome;
}

TEST(FeedUpdater, AFetchedFeedIsEvaluated)
{
    const auto outcome
        = checkAgainst(httpResponse("200 OK", R"({"version": "1.5.0", "url": "https://example.org/kivo"})"), true);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->first.kind, Kind::UpdateAvailable);
    EXPECT_EQ(outcome->first.latestVersion, QStringLiteral("1.5.0"));
    EXPECT_TRUE(outcome->second);

    const auto background = checkAgainst(httpResponse("200 OK", R"({"version": "1.4.2"})"), false);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->first.kind, Kind::UpToDate);
    EXPECT_FALSE(background->second);
}

TEST(FeedUpdater, RedirectsErrorsAndOversizedFeedsFailWithoutTheAddress)
{
    const QByteArray big = R"({"version": "9", "pad": ")" + QByteArray(FeedUpdater::kMaxFeedBytes, 'x') + "\"}";
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"redirect", httpResponse("302 Found", "", "Location: https://elsewhere.example/feed.json\r\n")},
        {"not found", httpResponse("404 Not Found", "nope")},
        {"oversized", httpResponse("200 OK", big)},
        {"garbage", "this is not HTTP at all\r\n\r\n"},
    };
    for (const auto& [name, response] : cases) {
        const auto outcome = checkAgainst(response, true);
        ASSERT_TRUE(outcome) << name;
        EXPECT_EQ(outcome->first.kind, Kind::Failed) << name;
        EXPECT_FALSE(outcome->first.error.contains(QStringLiteral("127.0.0.1"))) << name;
        EXPECT_FALSE(outcome->first.error.contains(QStringLiteral("feed.json"))) << name;
    }
}

} // namespace
