/*
 * Tests the HTTP client used for service providers, from decoding a body to the rules on where a
 * key may travel. Pure functions such as decodeResponse and monthlyCents are called straight. The
 * network tests mostly start a server on a loopback address, then wait in fetchJson or fetchRaw
 * until the callback has come; the first yields a decoded value or an error, the second a status
 * and raw body or a failure. The ServiceEndpoints table decides which plain http address a keyed
 * request may reach.
 */
#include "Net/ProviderHTTP.h"
#include "Net/ServiceEndpoints.h"
#include "support/EndlessHttpServer.h"
#include "support/HttpFixtureServer.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace std::chrono_literals;

namespace {

// Runs one request to its end. The check before the wait demands that the callback comes after the
// call has returned, so a caller can finish its own setup first. If no answer comes, the test is
// marked failed and an empty Result goes back, so the tests assert before they read a member.
ProviderHTTP::Result fetchJson(const ProviderHTTP::Request& request)
{
    std::optional<ProviderHTTP::Result> result;
    ProviderHTTP::json(request, [&](const ProviderHTTP::Result& r) { result = r; });
    EXPECT_FALSE(result.has_value()) << "the answer must never arrive inside the call";
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 20000));
    return result.value_or(ProviderHTTP::Result {});
}

ProviderHTTP::Result fetchJson(const QString& address, const QMap<QString, QString>& headers = {})
{
    std::optional<ProviderHTTP::Result> result;
    ProviderHTTP::json(address, headers, [&](const ProviderHTTP::Result& r) { result = r; });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 20000));
    return result.value_or(ProviderHTTP::Result {});
}

// An endpoint table whose "stripe" service is the given loopback server, as
// an override file would set it.
ServiceEndpoints endpointsNaming(const QUrl& base)
{
    ServiceEndpoints endpoints;
    const QStringList problems = endpoints.applyOverrides(QByteArray(R"({"stripe": ")") + base.toEncoded() + "\"}");
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char(';')).toStdString();
    return endpoints;
}

} // namespace

TEST(ProviderHTTP, DecodesErrorRepliesToTheServicesOwnMessage)
{
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QString message;
    };
    // A string under "message" is used, or else a string under "error" or the message inside an
    // error object. Values of another type are passed over, so the number in "message" lets "Bad"
    // through. With nothing readable the text is built from the status.
    const Case cases[] = {
        {"404 with a message", 404, R"({"message":"Not here"})", "Not here"},
        {"401 with an error string", 401, R"({"error":"Invalid API key"})", "Invalid API key"},
        {"error object with a message", 403, R"({"error":{"message":"Key revoked","type":"auth"}})", "Key revoked"},
        {"HTML page", 500, "<html><body>Oops</body></html>", "HTTP 500"},
        {"message is a number, error a string", 422, R"({"message":5,"error":"Bad"})", "Bad"},
        {"message a number, no error", 422, R"({"message":5})", "HTTP 422"},
        {"array body", 400, R"([{"message":"x"}])", "HTTP 400"},
        {"empty body", 503, "", "HTTP 503"},
    };
    for (const Case& c : cases) {
        const ProviderHTTP::Result result = ProviderHTTP::decodeResponse(c.body, c.status);
        ASSERT_TRUE(result.error.has_value()) << c.name;
        EXPECT_FALSE(result.value.has_value()) << c.name;
        EXPECT_EQ(result.error->message, c.message) << c.name;
        EXPECT_EQ(result.error->domain, QStringLiteral("Provider")) << c.name;
        // The status is not carried in code, which stays 0 in each row; it shows up in the text
        // when the body has no message.
        EXPECT_EQ(result.error->code, 0) << c.name;
    }
}

TEST(ProviderHTTP, DecodesSuccessBodiesWithScalarsAllowed)
{
    // A bare value is valid JSON though it is no object or array. For "null" the result holds a
    // value that is Null, which is not the same as holding no value.
    EXPECT_EQ(ProviderHTTP::decodeResponse("42", 200).value, QJsonValue(42));
    EXPECT_EQ(ProviderHTTP::decodeResponse(" \"hi\" ", 201).value, QJsonValue(QStringLiteral("hi")));
    EXPECT_EQ(ProviderHTTP::decodeResponse("null", 200).value, QJsonValue(QJsonValue::Null));
    EXPECT_EQ(ProviderHTTP::decodeResponse(R"({"a":1})", 200).value->toObject().value("a"), QJsonValue(1));

    // A reader that takes bare values by putting brackets around the body would turn "1, 2" into a
    // valid array of two, so it must also check that a single value came out.
    for (const QByteArray& body :
        {QByteArray(), QByteArray("<html>"), QByteArray("1, 2"), QByteArray("1] [2"), QByteArray("{\"a\":")}) {
        const ProviderHTTP::Result result = ProviderHTTP::decodeResponse(body, 200);
        EXPECT_FALSE(result.ok()) << body.constData();
        ASSERT_TRUE(result.error.has_value());
        EXPECT_FALSE(result.error->message.isEmpty());
    }
}

TEST(ProviderHTTP, MonthlyCents)
{
    struct Case {
        qint64 amount;
        const char* unit;
        qint64 count;
        qint64 expected;
    };
    // The amount is paid once per count units and becomes a monthly share: 1000 over 3 months is
    // 333, 12000 over 2 years is 12000 / 24 = 500, and 100 a day is 100 times 30.44 = 3044. The
    // case of the unit is ignored. An unknown unit with a count of 0 or below returns the amount
    // unchanged. A result too big for qint64 stops at its maximum, and the huge count of years
    // gives 0 where 12 times that count would overflow.
    const Case cases[] = {
        {1000, "month", 3, 333},
        {1000, "Month", 3, 333},
        {1000, "MONTH", 3, 333},
        {12000, "year", 2, 500},
        {100, "day", 1, 3044},
        {1000, "week", 2, 2172},
        {777, "fortnight", 0, 777},
        {777, "fortnight", -4, 777},
        {-500, "day", 1, -15220},
        {std::numeric_limits<qint64>::max(), "day", 1, std::numeric_limits<qint64>::max()},
        {5, "year", std::numeric_limits<qint64>::max(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProviderHTTP::monthlyCents(c.amount, QString::fromLatin1(c.unit), c.count), c.expected)
            << c.amount << " a " << c.unit << " x" << c.count;
}

TEST(ProviderHTTP, AnswersFromTheFixtureServer)
{
    HttpFixtureServer server;
    ASSERT_TRUE(server.isListening());
    server.on("GET", "/ok", HttpFixtureServer::json(R"({"value":7})"));
    server.on("GET", "/fail", HttpFixtureServer::json(R"({"message":"Rate limited"})", 500));
    HttpFixtureServer::Answer html;
    html.body = "<html>maintenance</html>";
    server.on("GET", "/html", html);
    HttpFixtureServer::Answer cut = HttpFixtureServer::json(R"({"value":7,"padding":"xxxxxxxxxxxxxxxxxxxx"})");
    cut.truncate = true;
    server.on("GET", "/cut", cut);

    const ProviderHTTP::Result ok = fetchJson(server.url("/ok").toString());
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.value->toObject().value("value"), QJsonValue(7));

    const ProviderHTTP::Result fail = fetchJson(server.url("/fail").toString());
    ASSERT_TRUE(fail.error);
    EXPECT_EQ(fail.error->message, QStringLiteral("Rate limited"));

    const ProviderHTTP::Result notJson = fetchJson(server.url("/html").toString());
    EXPECT_FALSE(notJson.ok());
    EXPECT_TRUE(notJson.error);

    const ProviderHTTP::Result truncated = fetchJson(server.url("/cut").toString());
    EXPECT_FALSE(truncated.ok()) << "half a body must not read as an answer";

    // An unusable address is reported through the same callback as a network failure, so callers
    // have one place to handle both.
    const ProviderHTTP::Result invalid = fetchJson(QStringLiteral("not an address"));
    ASSERT_TRUE(invalid.error);
    EXPECT_EQ(invalid.error->message, QStringLiteral("Invalid URL"));
}

TEST(ProviderHTTP, SendsAcceptJsonUnlessAHeaderReplacesIt)
{
    HttpFixtureServer server;
    server.on("GET", "/h", HttpFixtureServer::json("{}"));
    fetchJson(server.url("/h").toString());
    fetchJson(server.url("/h").toString(), {{QStringLiteral("Accept"), QStringLiteral("application/vnd.api+json")}});
    // The given header replaces the default and is not added to it. Lookups in the recorded
    // headers use lower-case names.
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.requests()[0].headers.value("accept"), QByteArray("application/json"));
    EXPECT_EQ(server.requests()[1].headers.value("accept"), QByteArray("application/vnd.api+json"));
}

TEST(ProviderHTTP, TimesOutAndCapsTheBody)
{
    HttpFixtureServer server;
    HttpFixtureServer::Answer silent;
    silent.never = true;
    server.on("GET", "/silent", silent);
    server.on("GET", "/big", HttpFixtureServer::json("[" + QByteArray(4000, '1') + "]"));

    ProviderHTTP::Request slow;
    slow.url = server.url("/silent", QStringLiteral("token=SECRET"));
    slow.timeout = 200ms;
    const ProviderHTTP::Result timedOut = fetchJson(slow);
    ASSERT_TRUE(timedOut.error);
    // The whole message is compared, so the address and its token cannot be part of it.
    EXPECT_EQ(timedOut.error->message, QStringLiteral("The request timed out."));

    ProviderHTTP::Request big;
    big.url = server.url("/big");
    // The body is 4000 digits and two brackets, so 4002 bytes meet a cap of 1000.
    big.maxBodyBytes = 1000;
    const ProviderHTTP::Result tooLarge = fetchJson(big);
    ASSERT_TRUE(tooLarge.error);
    EXPECT_EQ(tooLarge.error->message, QStringLiteral("The response is too large."));
}

namespace {

// Like fetchJson but through get, which hands over the status and the body as bytes, without
// reading them as JSON.
ProviderHTTP::Response fetchRaw(const ProviderHTTP::Request& request)
{
    std::optional<ProviderHTTP::Response> response;
    ProviderHTTP::get(request, [&](const ProviderHTTP::Response& r) { response = r; });
    EXPECT_TRUE(waitUntil([&] { return response.has_value(); }, 20000));
    return response.value_or(ProviderHTTP::Response {});
}

// zlib's own format (wbits 15) or gzip's (wbits 31).
QByteArray compressed(const QByteArray& data, int windowBits)
{
    z_stream stream {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is asked after deflateInit2 because the bound depends on the settings chosen
    // there. With a buffer that large, one deflate call with Z_FINISH completes the stream and no
    // loop is needed.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from the upper bound to the bytes really written; what lies behind them is
    // uninitialised.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

TEST(ProviderHTTP, TheSizeCapCountsTheHeadersToo)
{
    HttpFixtureServer server;
    HttpFixtureServer::Answer padded = HttpFixtureServer::json("{}");
    // The body is just 2 bytes, so it is the header that passes the cap of 1000. With 8000 the
    // same answer fits.
    padded.headers.append({"X-Padding", QByteArray(3000, 'p')});
    server.on("GET", "/padded", padded);

    ProviderHTTP::Request request;
    request.url = server.url("/padded");
    request.maxBodyBytes = 1000;
    const ProviderHTTP::Response response = fetchRaw(request);
    ASSERT_TRUE(response.failure);
    EXPECT_EQ(response.failure->message, QStringLiteral("The response is too large."));

    request.maxBodyBytes = 8000;
    EXPECT_FALSE(fetchRaw(request).failure) << "within the cap";
}

TEST(ProviderHTTP, AnAnswerThatNeverEndsStopsAtItsCapAsItArrives)
{
    // Read at the pace it arrives and dropped at the cap, an endless answer
    // ends long before the request's timeout, and the server gets to send
    // little more than the cap plus what the kernel buffers hold.
    const qint64 slack = 16 * 1024 * 1024;
    struct Case {
        const char* name;
        EndlessHttpServer::Kind kind;
    };
    const Case cases[] = {
        {"chunked body", EndlessHttpServer::Kind::ChunkedBody},
        {"header lines", EndlessHttpServer::Kind::Headers},
    };
    for (const Case& c : cases) {
        EndlessHttpServer server(c.kind);
        ASSERT_TRUE(server.isListening());
        ProviderHTTP::Request request;
        request.url = server.url(QStringLiteral("/endless"));
        const ProviderHTTP::Response response = fetchRaw(request);
        ASSERT_TRUE(response.failure) << c.name;
        EXPECT_EQ(response.failure->message, QStringLiteral("The response is too large.")) << c.name;
        // The message alone would not show when reading stopped. The server's own count does: a
        // client that checked the size after taking in the whole answer would let it grow without
        // end.
        EXPECT_LT(server.bytesSent(), ProviderHTTP::defaultMaxBodyBytes + slack) << c.name;
    }
}

TEST(ProviderHTTP, ReadsChunkedAndInterimAnswers)
{
    struct Case {
        const char* name;
        QByteArray wire; // everything after the status line of a 200
        std::optional<QByteArray> body; // none: a failure
    };
    // The first row has chunks of 4 and 3 bytes that join to the 7 bytes of {"a":1}; the extension
    // after the semicolon and the trailer line are skipped. Chunk sizes are hexadecimal, so "10"
    // promises 16 bytes while 2 arrive before the connection closes. Framing that cannot be read
    // is a failure, not an empty body.
    const Case cases[] = {
        {"chunks with an extension and a trailer",
            "Transfer-Encoding: chunked\r\n\r\n4;x=y\r\n{\"a\"\r\n3\r\n:1}\r\n0\r\nX-T: 1\r\n\r\n",
            QByteArray(R"({"a":1})")},
        {"bare line feeds", "Content-Length: 2\n\n{}", QByteArray("{}")},
        {"a chunk size that is no number", "Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n", std::nullopt},
        {"chunks cut short", "Transfer-Encoding: chunked\r\n\r\n10\r\n{}", std::nullopt},
        {"a length that is no number", "Content-Length: two\r\n\r\n{}", std::nullopt},
        {"a header line without a colon", "Content-Length: 2\r\nnonsense\r\n\r\n{}", std::nullopt},
    };
    for (const Case& c : cases) {
        // A bare TCP server, because the rows spell out the bytes on the wire themselves, some of
        // them malformed.
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &c] {
            QTcpSocket* socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &c] {
                socket->readAll();
                // The interim 100 reply comes first in each row and has to be skipped, or its
                // status would be taken for the answer's.
                socket->write("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n" + c.wire);
                // Qt closes the connection once the pending bytes are written. In the row with the
                // short chunk, this close is what tells the client that no more will come.
                socket->disconnectFromHost();
            });
        });
        ProviderHTTP::Request request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(server.serverPort()));
        const ProviderHTTP::Response response = fetchRaw(request);
        if (c.body) {
            ASSERT_FALSE(response.failure) << c.name << ": " << qPrintable(response.failure->message);
            EXPECT_EQ(response.status, 200) << c.name;
            EXPECT_EQ(response.body, *c.body) << c.name;
        } else {
            EXPECT_TRUE(response.failure) << c.name;
        }
    }
}

TEST(ProviderHTTP, AnswersComeOverTlsOnlyFromATrustedServer)
{
    // A loopback server with a certificate of its own (tests/fixtures/tls,
    // for localhost): refused while nobody trusts it, read once trusted.
    const QString folder = qEnvironmentVariable("KIVO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/tls/");
    QFile certificateFile(folder + QStringLiteral("localhost.pem"));
    QFile keyFile(folder + QStringLiteral("localhost.key"));
    // The paths are built from KIVO_SOURCE_DIR, which has to name the source tree; otherwise the
    // test stops here.
    ASSERT_TRUE(certificateFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    const QSslCertificate certificate(certificateFile.readAll());
    QSslConfiguration serverConfiguration = QSslConfiguration::defaultConfiguration();
    serverConfiguration.setLocalCertificate(certificate);
    serverConfiguration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    // The server asks for no client certificate; the check under test is the one the client makes.
    serverConfiguration.setPeerVerifyMode(QSslSocket::VerifyNone);
    QSslServer server;
    server.setSslConfiguration(serverConfiguration);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // QSslServer queues a connection after its TLS handshake, and pendingConnectionAvailable
    // reports that moment. newConnection may come before there is a socket to take.
    QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [&server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n{\"ok\":1}");
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    ProviderHTTP::Request request;
    // The host is given by name and not by number, because the certificate is for localhost and
    // the client compares the two.
    request.url = QUrl(QStringLiteral("https://localhost:%1/v1").arg(server.serverPort()));

    const ProviderHTTP::Response untrusted = fetchRaw(request);
    ASSERT_TRUE(untrusted.failure);
    EXPECT_EQ(untrusted.failure->message, QStringLiteral("A secure connection to the server cannot be made."));

    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    // Taking the server's certificate as an authority is the one thing that changes between the
    // two requests, so it alone explains the different outcome.
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
    const ProviderHTTP::Response trusted = fetchRaw(request);
    // The default configuration is shared by the whole process. It is restored before the
    // assertion, since a failed ASSERT leaves the function at once and later tests would go on
    // trusting this certificate.
    QSslConfiguration::setDefaultConfiguration(saved);
    ASSERT_FALSE(trusted.failure) << qPrintable(trusted.failure->message);
    EXPECT_EQ(trusted.status, 200);
    EXPECT_EQ(trusted.body, QByteArray(R"({"ok":1})"));
}

TEST(ProviderHTTP, ABodyThatDoesNotInflateWholeIsAnError)
{
    const QByteArray json = "{\"current\": {\"temperature_2m\": 12.5}, \"pad\": \"" + QByteArray(3000, 'x') + "\"}";
    // MAX_WBITS is 15, and adding 16 makes zlib write the gzip format. Without the 16 it writes
    // its own format, which is what the HTTP encoding "deflate" means.
    const QByteArray gzip = compressed(json, 16 + MAX_WBITS);
    struct Case {
        const char* name;
        QByteArray encoding;
        QByteArray body;
        qint64 cap;
        std::optional<QString> failure; // none: the body arrives inflated
    };
    // The 4 MiB of blanks shrink to a few kilobytes, far below the cap of 1 MiB, so that row shows
    // that the cap is held against the inflated size. A stream cut to two thirds must be an error
    // even though its first part inflates; half a document would otherwise pass as the answer.
    const Case cases[] = {
        {"gzip", "gzip", gzip, ProviderHTTP::defaultMaxBodyBytes, std::nullopt},
        {"deflate", "deflate", compressed(json, MAX_WBITS), ProviderHTTP::defaultMaxBodyBytes, std::nullopt},
        {"cut short", "gzip", gzip.left(gzip.size() * 2 / 3), ProviderHTTP::defaultMaxBodyBytes,
            QStringLiteral("The response could not be decompressed.")},
        {"not gzip at all", "gzip", QByteArray::fromHex("1f8b08000000000000ff") + "garbage, not deflate data",
            ProviderHTTP::defaultMaxBodyBytes, QStringLiteral("The response could not be decompressed.")},
        {"an encoding not asked for", "br", "{}", ProviderHTTP::defaultMaxBodyBytes,
            QStringLiteral("The response could not be decompressed.")},
        {"inflates past the cap", "gzip", compressed(QByteArray(4 * 1024 * 1024, ' '), 16 + MAX_WBITS), 1024 * 1024,
            QStringLiteral("The response is too large.")},
    };
    HttpFixtureServer server;
    for (const Case& c : cases) {
        HttpFixtureServer::Answer answer;
        answer.headers = {{"Content-Type", "application/json"}, {"Content-Encoding", c.encoding}};
        answer.body = c.body;
        // One server serves the whole table, so each row gets a path made from its name, encoded
        // because some names contain blanks.
        const QString path = QStringLiteral("/") + QString::fromLatin1(QByteArray(c.name).toPercentEncoding());
        server.on("GET", path, answer);
        ProviderHTTP::Request request;
        request.url = server.url(path);
        request.maxBodyBytes = c.cap;
        const ProviderHTTP::Response response = fetchRaw(request);
        if (c.failure) {
            ASSERT_TRUE(response.failure)
                << c.name << ": " << response.status << " " << response.body.left(60).constData();
            EXPECT_EQ(response.failure->message, *c.failure) << c.name;
        } else {
            ASSERT_FALSE(response.failure) << c.name << ": " << qPrintable(response.failure->message);
            EXPECT_EQ(response.status, 200) << c.name;
            EXPECT_EQ(response.body, json) << c.name;
        }
    }
}

TEST(ProviderHTTP, ErrorTextsNeverCarryTheQuery)
{
    // A port nobody listens on: connection refused.
    quint16 closedPort = 0;
    {
        // The fixture gets a port and gives it up when the block ends, which leaves a number that
        // had a listener a moment ago.
        HttpFixtureServer gone;
        closedPort = gone.port();
    }
    const QString address = QStringLiteral("http://127.0.0.1:%1/v1/data?api_key=SECRET").arg(closedPort);
    const ProviderHTTP::Result refused = fetchJson(address);
    ASSERT_TRUE(refused.error);
    EXPECT_FALSE(refused.error->message.contains(QLatin1String("SECRET"))) << refused.error->message.toStdString();

    // A keyed request over plain http to a host on the network is refused. The text still names
    // host and path, which tell the user what was refused, but leaves out the login and the query.
    ProviderHTTP::Request keyed;
    keyed.url = QUrl(QStringLiteral("http://user:pw@example.com/v1/data?api_key=SECRET"));
    keyed.keyed = true;
    const ProviderHTTP::Result insecure = fetchJson(keyed);
    ASSERT_TRUE(insecure.error);
    EXPECT_FALSE(insecure.error->message.contains(QLatin1String("SECRET")));
    EXPECT_FALSE(insecure.error->message.contains(QLatin1String("pw")));
    EXPECT_TRUE(insecure.error->message.contains(QLatin1String("example.com/v1/data")));
}

TEST(ProviderHTTP, KeyedRequestsGoOnlyOverHttpsOrToANamedLoopback)
{
    HttpFixtureServer server;
    server.on("GET", "/v1/balance", HttpFixtureServer::json(R"({"ok":true})"));
    const ServiceEndpoints plain;
    // This table names the loopback server as an override, the one before it does not. The
    // requests hold pointers to both, so the tables have to live until the answers are in.
    const ServiceEndpoints named = endpointsNaming(server.baseUrl());

    // Plain http to a host on the network: refused before anything is sent.
    ProviderHTTP::Request toNetwork;
    toNetwork.url = QUrl(QStringLiteral("http://api.example.com/v1/balance"));
    toNetwork.headers = {{"Authorization", "Bearer sk_test"}};
    toNetwork.keyed = true;
    toNetwork.endpoints = &named;
    const ProviderHTTP::Result refused = fetchJson(toNetwork);
    ASSERT_TRUE(refused.error);
    EXPECT_TRUE(refused.error->message.startsWith(QLatin1String("Refused to send a key")));

    // A loopback server that no override named is refused as well.
    ProviderHTTP::Request toLoopback;
    toLoopback.url = server.url("/v1/balance");
    toLoopback.headers = {{"Authorization", "Bearer sk_test"}};
    toLoopback.keyed = true;
    toLoopback.endpoints = &plain;
    EXPECT_FALSE(fetchJson(toLoopback).ok());
    // The count shows that the refusal came before a request was sent, so the key has not reached
    // the server.
    EXPECT_EQ(server.requestCount(), 0);

    // Named by the override: allowed, with the key.
    toLoopback.endpoints = &named;
    EXPECT_TRUE(fetchJson(toLoopback).ok());
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests()[0].headers.value("authorization"), QByteArray("Bearer sk_test"));

    // A header that carries a secret makes the plain call keyed too.
    EXPECT_TRUE(ProviderHTTP::isSecretHeader("X-Api-Key"));
    EXPECT_FALSE(ProviderHTTP::isSecretHeader("accept"));
}

TEST(ProviderHTTP, KeyedRequestDropsACrossHostRedirect)
{
    HttpFixtureServer own(QHostAddress(QStringLiteral("127.0.0.1")));
    // A second loopback address plays the part of another host on the same machine. Where the
    // system cannot listen on it, the test is skipped.
    HttpFixtureServer other(QHostAddress(QStringLiteral("127.0.0.2")));
    if (!other.isListening())
        GTEST_SKIP() << "no second loopback address";
    own.on("GET", "/away", HttpFixtureServer::redirect(other.url("/steal")));
    own.on("GET", "/moved", HttpFixtureServer::redirect(own.url("/here")));
    own.on("GET", "/here", HttpFixtureServer::json(R"({"here":1})"));
    other.on("GET", "/steal", HttpFixtureServer::json(R"({"stolen":1})"));

    ServiceEndpoints endpoints;
    // Both servers are named in the table, so a direct keyed request to either would be allowed.
    // That leaves the change of host as the reason for the refusal below.
    endpoints.applyOverrides(QByteArray(R"({"stripe":")") + own.baseUrl().toEncoded() + R"(","github":")"
        + other.baseUrl().toEncoded() + "\"}");

    ProviderHTTP::Request keyed;
    keyed.keyed = true;
    keyed.endpoints = &endpoints;
    keyed.headers = {{"Authorization", "Bearer sk_live"}};

    keyed.url = own.url("/away");
    const ProviderHTTP::Result dropped = fetchJson(keyed);
    ASSERT_TRUE(dropped.error);
    EXPECT_TRUE(dropped.error->message.startsWith(QLatin1String("Refused a redirect")));
    EXPECT_EQ(other.requestCount(), 0) << "the key reached another host";

    // Host and port stay the same here, so the redirect is followed and the Authorization header
    // goes along; last() is the request for /here.
    keyed.url = own.url("/moved");
    const ProviderHTTP::Result followed = fetchJson(keyed);
    ASSERT_TRUE(followed.ok());
    EXPECT_EQ(followed.value->toObject().value("here"), QJsonValue(1));
    EXPECT_EQ(own.requests().last().headers.value("authorization"), QByteArray("Bearer sk_live"));

    // Without a key, a redirect to another host is an ordinary redirect.
    const ProviderHTTP::Result plain = fetchJson(own.url("/away").toString());
    ASSERT_TRUE(plain.ok());
    // The count was still 0 after the keyed request, so the one recorded here is the plain one.
    EXPECT_EQ(other.requestCount(), 1);
    EXPECT_FALSE(other.requests()[0].headers.contains("authorization"));
}

TEST(ServiceEndpoints, OverridesAreCheckedEntryByEntry)
{
    ServiceEndpoints endpoints;
    EXPECT_EQ(endpoints.baseUrl(ServiceEndpoints::openMeteoForecast).scheme(), QStringLiteral("https"));
    // The built-in addresses are https, so plain http can enter the table through an override
    // alone.
    for (const QString& name : endpoints.services())
        EXPECT_EQ(endpoints.baseUrl(name).scheme(), QStringLiteral("https")) << name.toStdString();

    // Each entry is judged by itself: a bad one is reported and leaves the default in place, while
    // the good ones still apply. The three problems are the plain http address off loopback, a
    // number where text belongs, and an unknown service name.
    const QStringList problems = endpoints.applyOverrides(R"({
        "openMeteoForecast": "http://127.0.0.1:4000/base/",
        "stripe": "http://stripe.example.com",
        "github": 5,
        "nosuchservice": "https://x.example",
        "plausible": "https://mirror.example/api?drop=me"
    })");
    EXPECT_EQ(problems.size(), 3);
    EXPECT_TRUE(endpoints.isOverridden(ServiceEndpoints::openMeteoForecast));
    EXPECT_FALSE(endpoints.isOverridden(ServiceEndpoints::stripe)) << "plain http off loopback is never taken";
    EXPECT_EQ(endpoints.baseUrl(ServiceEndpoints::stripe), QUrl(QStringLiteral("https://api.stripe.com")));
    // Base and path are joined with one slash, so a base ending in /base/ gives /base/v1/forecast.
    // A query in the override is dropped, as the plausible entry shows.
    EXPECT_EQ(endpoints.url(ServiceEndpoints::openMeteoForecast, QStringLiteral("/v1/forecast")),
        QUrl(QStringLiteral("http://127.0.0.1:4000/base/v1/forecast")));
    EXPECT_EQ(endpoints.url(ServiceEndpoints::plausible, QStringLiteral("/v1/sites")),
        QUrl(QStringLiteral("https://mirror.example/api/v1/sites")));

    EXPECT_FALSE(endpoints.refusalForKeyedRequest(QUrl(QStringLiteral("http://127.0.0.1:4000/x"))).has_value());
    // The port counts: naming port 4000 on loopback does not open port 4001. With https, a host
    // that the table does not list is accepted.
    EXPECT_TRUE(endpoints.refusalForKeyedRequest(QUrl(QStringLiteral("http://127.0.0.1:4001/x"))).has_value());
    EXPECT_FALSE(endpoints.refusalForKeyedRequest(QUrl(QStringLiteral("https://anything.example/x"))).has_value());

    // An array in place of an object and a file that cannot be read both come back as problems in
    // the returned list, so a caller has to look at it to notice them.
    EXPECT_FALSE(endpoints.applyOverrides("[1,2]").isEmpty());
    EXPECT_FALSE(endpoints.applyOverrideFile(QStringLiteral("/nonexistent/endpoints.json")).isEmpty());
}
