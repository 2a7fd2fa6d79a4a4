#include "Net/ProviderHTTP.h"

#include "Net/HttpExchange.h"
#include "Net/ServiceEndpoints.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cmath>
#include <limits>
#include <memory>
#include <zlib.h>

namespace {

const QString networkDomain = QStringLiteral("Network");

// No service moves further than this; a chain longer than it is a loop.
constexpr int maxRedirects = 20;

ProviderHTTP::Error networkError(int code, const QString& message)
{
    return ProviderHTTP::Error {networkDomain, code, message};
}

// Hands the answer over on a later turn of the main event loop, so a caller
// never sees its function run inside the call that started the request.
void deliverLater(std::function<void()> deliver)
{
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(deliver));
}

// A short text per failure that names the address without its query, so a
// key passed in the query never reaches a log or the screen.
ProviderHTTP::Error transportError(HttpExchange::Failure failure, const QUrl& url)
{
    switch (failure) {
    case HttpExchange::Failure::ConnectionRefused:
        return networkError(-1004, QStringLiteral("Could not connect to the server."));
    case HttpExchange::Failure::HostNotFound:
        return networkError(-1003, QStringLiteral("A server with the specified hostname could not be found."));
    case HttpExchange::Failure::Offline:
        return networkError(-1009, QStringLiteral("The Internet connection appears to be offline."));
    case HttpExchange::Failure::ConnectionLost:
        return networkError(-1005, QStringLiteral("The network connection was lost."));
    case HttpExchange::Failure::Timeout:
        return networkError(-1001, QStringLiteral("The request timed out."));
    case HttpExchange::Failure::SecureConnection:
        return networkError(-1200, QStringLiteral("A secure connection to the server cannot be made."));
    case HttpExchange::Failure::TooLarge:
        return networkError(-1103, QStringLiteral("The response is too large."));
    case HttpExchange::Failure::Malformed:
        return networkError(
            -1011, QStringLiteral("The server's answer could not be read (%1).").arg(ServiceEndpoints::redacted(url)));
    default:
        return networkError(-1, QStringLiteral("The request failed (%1).").arg(ServiceEndpoints::redacted(url)));
    }
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Same scheme, host and port, the scheme's default port spelled out or not.
bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const auto port = [](const QUrl& url) {
        return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b)
        && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0;
}

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

// One GET from its first address to its answer, across redirects. The
// context owns the timer and the exchange in flight, and goes with the call.
struct Call {
    ProviderHTTP::Request request;
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::function<void(const ProviderHTTP::Response&)> done;
    QObject* context = nullptr;
    int redirects = 0;
    bool ended = false;

    void end(const ProviderHTTP::Response& response)
    {
        if (ended)
            return;
        ended = true;
        context->deleteLater();
        done(response);
    }
};

void send(const std::shared_ptr<Call>& call, const QUrl& url);

// What one exchange's end means for the call: its answer, a failure, or the
// next address to ask.
void answered(const std::shared_ptr<Call>& call, HttpExchange* exchange, const QUrl& url)
{
    exchange->deleteLater();
    ProviderHTTP::Response response;
    if (exchange->failure() != HttpExchange::Failure::None) {
        response.failure = transportError(exchange->failure(), url);
        call->end(response);
        return;
    }
    const int status = exchange->status();
    const QByteArray location = exchange->header("Location");
    if (isRedirect(status) && !location.isEmpty() && !call->request.postBody) {
        const QUrl target = url.resolved(QUrl::fromEncoded(location.trimmed()));
        if (call->request.keyed && !sameOrigin(url, target)) {
            // A key meant for one host must never be replayed to another, nor
            // in the clear.
            response.failure = networkError(
                -1007, QStringLiteral("Refused a redirect to another host (%1).").arg(ServiceEndpoints::redacted(url)));
        } else if (!target.isValid() || !isWebScheme(target) || target.host().isEmpty()
            || ++call->redirects > maxRedirects
            || (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
                && target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)) {
            response.failure = networkError(-1007,
                QStringLiteral("The server redirected the request too often or to an insecure address (%1).")
                    .arg(ServiceEndpoints::redacted(url)));
        } else {
            send(call, target);
            return;
        }
        call->end(response);
        return;
    }
    const qint64 room = call->request.maxBodyBytes - exchange->headerBytes();
    bool tooLarge = false;
    const std::optional<QByteArray> content
        = ProviderHTTP::decodeContent(exchange->body(), exchange->header("Content-Encoding"), room, &tooLarge);
    if (tooLarge)
        response.failure = networkError(-1103, QStringLiteral("The response is too large."));
    else if (!content)
        response.failure = networkError(-1015, QStringLiteral("The response could not be decompressed."));
    else {
        response.status = status;
        response.body = *content;
    }
    call->end(response);
}

void send(const std::shared_ptr<Call>& call, const QUrl& url)
{
    auto* exchange = new HttpExchange(url, call->headers, call->request.maxBodyBytes, call->context);
    if (call->request.postBody)
        exchange->setPostBody(*call->request.postBody);
    QObject::connect(
        exchange, &HttpExchange::finished, call->context, [call, exchange, url] { answered(call, exchange, url); });
    exchange->start();
}

} // namespace

bool ProviderHTTP::isSecretHeader(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    return lower != "accept" && lower != "content-type" && lower != "user-agent" && lower != "accept-language";
}

void ProviderHTTP::get(const Request& request, std::function<void(const Response&)> done)
{
    const QUrl url = request.url;
    if (!url.isValid() || url.host().isEmpty() || !isWebScheme(url)) {
        deliverLater([done] { done(Response {0, {}, err(QStringLiteral("Invalid URL"))}); });
        return;
    }
    if (request.keyed) {
        static const ServiceEndpoints builtIn;
        const ServiceEndpoints& endpoints = request.endpoints ? *request.endpoints : builtIn;
        if (const auto refusal = endpoints.refusalForKeyedRequest(url)) {
            const Error error = networkError(-1022, *refusal);
            deliverLater([done, error] { done(Response {0, {}, error}); });
            return;
        }
    }

    auto call = std::make_shared<Call>();
    call->request = request;
    call->done = std::move(done);
    call->context = new QObject(QCoreApplication::instance());
    if (request.acceptJson)
        call->headers.emplaceBack("Accept", "application/json");
    // Asked for here, the body arrives compressed: decodeContent() then
    // checks that it inflates whole and within the cap.
    call->headers.emplaceBack("Accept-Encoding", "gzip, deflate");
    for (const auto& header : request.headers) {
        call->headers.removeIf(
            [&header](const auto& field) { return field.first.compare(header.first, Qt::CaseInsensitive) == 0; });
        call->headers.append(header);
    }

    auto* timer = new QTimer(call->context);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, call->context, [call] {
        for (HttpExchange* exchange : call->context->findChildren<HttpExchange*>())
            exchange->abort();
        call->end(Response {0, {}, networkError(-1001, QStringLiteral("The request timed out."))});
    });
    timer->start(request.timeout);
    send(call, url);
}

void ProviderHTTP::json(
    const QString& address, const QMap<QString, QString>& headers, std::function<void(const Result&)> done)
{
    Request request;
    request.url = QUrl(address, QUrl::StrictMode);
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        const QByteArray name = it.key().toUtf8();
        request.headers.append({name, it.value().toUtf8()});
        if (isSecretHeader(name))
            request.keyed = true;
    }
    json(request, std::move(done));
}

void ProviderHTTP::json(const Request& request, std::function<void(const Result&)> done)
{
    get(request, [done](const Response& response) {
        if (response.failure) {
            done(Result {std::nullopt, response.failure});
            return;
        }
        done(decodeResponse(response.body, response.status));
    });
}

std::optional<QJsonValue> ProviderHTTP::parseJson(const QByteArray& body, QString* errorText)
{
    // The document parser takes only objects and arrays; a scalar answer is
    // read as the one element of an array around it.
    QJsonParseError parseError;
    const QByteArray trimmed = body.trimmed();
    const bool container = trimmed.startsWith('{') || trimmed.startsWith('[');
    const QJsonDocument document = QJsonDocument::fromJson(container ? body : "[" + body + "]", &parseError);
    if (parseError.error == QJsonParseError::NoError) {
        if (container)
            return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        if (document.array().size() == 1)
            return document.array().first();
    }
    if (errorText) {
        *errorText = parseError.error == QJsonParseError::NoError
            ? unreadableMessage()
            : QStringLiteral("The data couldn't be read because it isn't in the correct format (%1).")
                  .arg(parseError.errorString());
    }
    return std::nullopt;
}

QString ProviderHTTP::unreadableMessage()
{
    return QStringLiteral("The data couldn't be read because it isn't in the correct format.");
}

ProviderHTTP::Result ProviderHTTP::decodeResponse(const QByteArray& body, int status)
{
    if (status != 0 && (status < 200 || status > 299)) {
        const QJsonDocument document = QJsonDocument::fromJson(body);
        QString message;
        if (document.isObject()) {
            const QJsonObject object = document.object();
            const QJsonValue messageValue = object.value(QLatin1String("message"));
            const QJsonValue errorValue = object.value(QLatin1String("error"));
            if (messageValue.isString())
                message = messageValue.toString();
            else if (errorValue.isString())
                message = errorValue.toString();
            else if (errorValue.isObject() && errorValue.toObject().value(QLatin1String("message")).isString())
                message = errorValue.toObject().value(QLatin1String("message")).toString();
        }
        if (message.isNull())
            message = QStringLiteral("HTTP ") + QString::number(status);
        return Result {std::nullopt, err(message)};
    }
    QString parseError;
    if (auto value = parseJson(body, &parseError))
        return Result {value, std::nullopt};
    return Result {std::nullopt, Error {QStringLiteral("JSON"), 3840, parseError}};
}

std::optional<QByteArray> ProviderHTTP::decodeContent(
    const QByteArray& body, const QByteArray& encoding, qint64 maxBytes, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    const QByteArray name = encoding.trimmed().toLower();
    // (An empty body, as a 204 has, carries nothing to inflate.)
    if (name.isEmpty() || name == "identity" || body.isEmpty())
        return body;
    int windowBits = 0;
    if (name == "gzip" || name == "x-gzip")
        windowBits = 16 + MAX_WBITS;
    else if (name == "deflate")
        windowBits = 32 + MAX_WBITS; // zlib-wrapped, as the standard says (gzip also accepted)
    else
        return std::nullopt;

    z_stream stream {};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return std::nullopt;
    QByteArray out;
    char chunk[16384];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    stream.avail_in = uInt(body.size());
    bool whole = false;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        if (out.size() > maxBytes) {
            if (tooLarge)
                *tooLarge = true;
            break;
        }
        if (result == Z_STREAM_END) {
            // gzip allows several members one after the other.
            if (stream.avail_in == 0) {
                whole = true;
                break;
            }
            if (inflateReset(&stream) != Z_OK)
                break;
            continue;
        }
        // The stream wants more than the body holds: it was cut short.
        if (stream.avail_in == 0 && stream.avail_out != 0)
            break;
    }
    inflateEnd(&stream);
    if (!whole)
        return std::nullopt;
    return out;
}

qint64 ProviderHTTP::monthlyCents(qint64 amount, const QString& intervalUnit, qint64 intervalCount)
{
    const qint64 count = intervalCount > 1 ? intervalCount : 1;
    const QString unit = intervalUnit.toLower();
    const auto truncated = [](double value) -> qint64 {
        if (!(value < 9.2233720368547758e18))
            return std::numeric_limits<qint64>::max();
        if (!(value > -9.2233720368547758e18))
            return std::numeric_limits<qint64>::min();
        return qint64(std::trunc(value));
    };
    if (unit == QLatin1String("day"))
        return truncated(double(amount) * 30.44 / double(count));
    if (unit == QLatin1String("week"))
        return truncated(double(amount) * 4.345 / double(count));
    if (unit == QLatin1String("year")) {
        qint64 months = 0;
        if (__builtin_mul_overflow(count, qint64(12), &months))
            return 0; // more than the 64-bit range of months: less than a cent a month
        return amount / months;
    }
    return amount / count;
}
