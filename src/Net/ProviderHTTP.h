#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class ServiceEndpoints;

// The one place where the web clients send a GET and read its answer.
//
// Every call returns at once; the answer arrives later on the calling
// (main) thread through the given function, which is always called exactly
// once, also for a request refused before it went out. Nothing blocks.
//
// A request that carries a secret ("keyed") goes out only over https (or to
// a loopback address an endpoint override named), follows no redirect to
// another host or down to plain http. Every answer is read as it arrives
// (HttpExchange) and stops being read the moment it passes its size cap,
// which counts the response headers as well as the (decompressed) body; a
// header block longer than HttpExchange::maxHeaderBytes is refused as well.
// A compressed body is inflated here, so one that does not inflate whole is
// an error rather than a truncated success.
// Error texts name the address without its query, so a key passed in the
// query never reaches a log or the screen.
class ProviderHTTP
{
public:
    static constexpr qint64 defaultMaxBodyBytes = 8 * 1024 * 1024;
    static constexpr std::chrono::milliseconds defaultTimeout {60000};

    // A failure: "Provider" errors carry the service's own message; transport
    // failures name their cause (domain "Network"), unreadable bodies "JSON".
    struct Error {
        QString domain;
        int code = 0;
        QString message; // what the user sees

        bool operator==(const Error&) const = default;
    };

    struct Request {
        QUrl url;
        // Sent after "Accept: application/json"; a field of the same name
        // (any case) replaces an earlier one.
        QList<std::pair<QByteArray, QByteArray>> headers;
        std::chrono::milliseconds timeout = defaultTimeout;
        bool keyed = false;
        bool acceptJson = true;
        qint64 maxBodyBytes = defaultMaxBodyBytes;
        // Sent as a POST with this body when set; a POST follows no redirect.
        std::optional<QByteArray> postBody;
        // Consulted for the keyed-request rule; null means the built-in
        // addresses alone (no plain-http origin is trusted then).
        const ServiceEndpoints* endpoints = nullptr;
    };

    // The raw answer: an HTTP status and body, or the failure that kept one
    // from arriving whole.
    struct Response {
        int status = 0; // 0 when no HTTP answer was read
        QByteArray body;
        std::optional<Error> failure;
    };

    // A parsed JSON answer or the error the request ended with.
    struct Result {
        std::optional<QJsonValue> value;
        std::optional<Error> error;

        bool ok() const { return value.has_value(); }
    };

    // Sends the request; `done` gets the response on the main thread.
    static void get(const Request& request, std::function<void(const Response&)> done);

    // A JSON GET of an address: "Invalid URL" when the text is no address;
    // a status outside 200-299 gives the body's "message", "error" or
    // "error"."message" string, else "HTTP <status>"; a 2xx body that is not
    // JSON (top-level scalars are accepted) gives the parser's error. Any
    // header other than Accept, Content-Type, User-Agent and Accept-Language
    // marks the request keyed.
    static void json(
        const QString& address, const QMap<QString, QString>& headers, std::function<void(const Result&)> done);
    // The same with every knob of the request at hand.
    static void json(const Request& request, std::function<void(const Result&)> done);

    // Reads an answer as json() does.
    static Result decodeResponse(const QByteArray& body, int status);

    // A body in its Content-Encoding ("gzip", "x-gzip", "deflate", or none)
    // inflated to at most maxBytes. Absent when it is not whole and valid in
    // that encoding, when the encoding is another, or (tooLarge set) when it
    // inflates to more than maxBytes.
    static std::optional<QByteArray> decodeContent(
        const QByteArray& body, const QByteArray& encoding, qint64 maxBytes, bool* tooLarge = nullptr);
    // Parses JSON with top-level scalars allowed.
    static std::optional<QJsonValue> parseJson(const QByteArray& body, QString* errorText = nullptr);
    // What a reply that is not the JSON asked for says to the user.
    static QString unreadableMessage();

    // The error every provider's failure text comes from.
    static Error err(const QString& message) { return Error {QStringLiteral("Provider"), 0, message}; }

    // A recurring price as a monthly amount: 30.44 days and 4.345 weeks a
    // month, multiplied first, truncated toward zero; counts below 1 act as 1.
    // Results beyond the 64-bit range saturate.
    static qint64 monthlyCents(qint64 amount, const QString& intervalUnit, qint64 intervalCount);

    static bool isSecretHeader(const QByteArray& name);
};
