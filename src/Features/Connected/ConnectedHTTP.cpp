/*
 * Wraps the app's GET with shared headers and limits, and reduces its response to a status and an
 * optional body.
 */
#include "Features/Connected/ConnectedHTTP.h"

#include "Net/ProviderHTTP.h"

void ConnectedHTTP::data(const QUrl& url, std::function<void(const Result&)> done)
{
    ProviderHTTP::Request request;
    request.url = url;
    request.headers.append({QByteArrayLiteral("User-Agent"), userAgent});
    request.timeout = kTimeout;
    request.maxBodyBytes = kMaxBodyBytes;
    ProviderHTTP::get(request, [done = std::move(done)](const ProviderHTTP::Response& response) {
        Result result;
        result.status = response.status;
        // A 404 keeps its status but leaves body absent, so callers can test body alone.
        if (!response.failure && response.status >= 200 && response.status <= 299)
            result.body = response.body;
        done(result);
    });
}
