#include "Net/ProviderHTTP.h"

#include "Net/ServiceEndpoints.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <limits>
#include <memory>
#include <zlib.h>

namespace {

const QString networkDomain = QStringLiteral("Network");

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

// A short text per failure, never Qt's own errorString(): that one quotes the
// whole address, query and all.
QString transportText(QNetworkReply::NetworkError error, const QUrl& url)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Could not connect to the server.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("A server with the specified hostname could not be found.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("The network connection was lost.");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("The request timed out.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("A secure connection to the server cannot be made.");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return QStringLiteral("The Internet connection appears to be offline.");
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("The server redirected the request too often or to an insecure address (%1).")
            .arg(ServiceEndpoints::redacted(url));
    default:
        return QStringLiteral("The request failed (%1).").arg(ServiceEndpoints::redacted(url));
    }
}

// Whether Qt's error still leaves a complete HTTP answer to read: content and
// server errors are only the status of an answer that arrived whole.
bool isAnswer(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return code == 0 || (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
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

} // namespace

QNetworkAccessManager& ProviderHTTP::network()
{
    // Never destroyed: it must outlive every reply, and replies may still be
    // finishing while the application object winds down.
    static QNetworkAccessManager* manager = [] {
        auto* made = new QNetworkAccessManager;
        made->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        return made;
    }();
    return *manager;
}

bool ProviderHTTP::isSecretHeader(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    return lower != "accept" && lower != "content-type" && lower != "user-agent" && lower != "accept-language";
}

void ProviderHTTP::get(const Request& request, std::function<void(const Response&)> done)
{
    const QUrl url = request.url;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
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

    QNetworkRequest networkRequest(url);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
        request.keyed ? QNetworkRequest::UserVerifiedRedirectPolicy : QNetworkRequest::NoLessSafeRedirectPolicy);
    if (request.acceptJson)
        networkRequest.setRawHeader("Accept", "application/json");
    // Asked for here, Qt leaves the body compressed: decodeContent() then
    // checks that it inflates whole and within the cap.
    networkRequest.setRawHeader("Accept-Encoding", "gzip, deflate");
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);

    struct State {
        QByteArray body;
        qint64 headerBytes = 0;
        bool timedOut = false;
        bool tooLarge = false;
        bool redirectRefused = false;
    };
    auto state = std::make_shared<State>();
    QNetworkReply* reply = network().get(networkRequest);

    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, state] {
        state->timedOut = true;
        reply->abort();
    });
    timer->start(request.timeout);

    const qint64 cap = request.maxBodyBytes;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, state, cap] {
        // The headers count against the same cap as the body: a server must
        // not get around it by sending its bulk as header lines.
        qint64 headerBytes = 0;
        for (const auto& [name, value] : reply->rawHeaderPairs())
            headerBytes += name.size() + value.size() + 4;
        state->headerBytes = headerBytes;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (headerBytes > cap || (length.isValid() && length.toLongLong() > cap - headerBytes)) {
            state->tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, cap] {
        if (state->tooLarge)
            return;
        const qint64 allowed = cap - state->headerBytes;
        state->body += reply->read(std::max<qint64>(allowed + 1 - state->body.size(), 0));
        if (state->body.size() > allowed) {
            state->tooLarge = true;
            state->body.clear();
            reply->abort();
        }
    });
    if (request.keyed) {
        QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, state, url](const QUrl& target) {
            // A key meant for one host must never be replayed to another, nor
            // in the clear.
            if (sameOrigin(url, target)) {
                Q_EMIT reply->redirectAllowed();
            } else {
                state->redirectRefused = true;
                reply->abort();
            }
        });
    }
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, state, url, done, cap] {
        reply->deleteLater();
        // An aborted reply is closed and has nothing more to read.
        if (!state->tooLarge && reply->isOpen()) {
            state->body += reply->readAll();
            state->tooLarge = state->body.size() > cap - state->headerBytes;
        }
        Response response;
        const QNetworkReply::NetworkError error = reply->error();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        bool inflatedTooLarge = false;
        std::optional<QByteArray> content;
        if (!state->tooLarge && !state->redirectRefused && !state->timedOut) {
            content = decodeContent(
                state->body, reply->rawHeader("Content-Encoding"), cap - state->headerBytes, &inflatedTooLarge);
        }
        if (state->redirectRefused) {
            response.failure = networkError(
                -1007, QStringLiteral("Refused a redirect to another host (%1).").arg(ServiceEndpoints::redacted(url)));
        } else if (state->tooLarge || inflatedTooLarge) {
            response.failure = networkError(-1103, QStringLiteral("The response is too large."));
        } else if (state->timedOut) {
            response.failure = networkError(-1001, QStringLiteral("The request timed out."));
        } else if (status <= 0 || !isAnswer(error)
            || (error != QNetworkReply::NoError && status >= 200 && status <= 299)) {
            // (A success status with a content error is a body Qt could not
            // read whole.)
            response.failure = networkError(int(error), transportText(error, url));
        } else if (!content) {
            response.failure = networkError(-1015, QStringLiteral("The response could not be decompressed."));
        } else {
            response.status = status;
            response.body = *content;
        }
        done(response);
    });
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
            ? QStringLiteral("The data couldn't be read because it isn't in the correct format.")
            : QStringLiteral("The data couldn't be read because it isn't in the correct format (%1).")
                  .arg(parseError.errorString());
    }
    return std::nullopt;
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
