#pragma once

#include <QByteArray>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

// The GET the sports, logo and stocks clients share, over the app's HTTP
// layer: a desktop-browser user agent, JSON accepted, nothing cached, and
// 30 s at most for the whole request. A status outside 200-299 is a failure
// like any transport error; the callers treat every failure as "no data".
class ConnectedHTTP
{
public:
    static constexpr std::chrono::milliseconds kTimeout {30000};
    // No team list, scoreboard or chart answer comes near this.
    static constexpr qint64 kMaxBodyBytes = 4 * 1024 * 1024;
    static inline const QByteArray userAgent = QByteArrayLiteral("Mozilla/5.0 (X11; Linux x86_64)");

    struct Result {
        std::optional<QByteArray> body; // absent on any failure
        int status = 0; // 0 when no HTTP answer arrived
    };

    // `done` runs once, later, on the main thread.
    static void data(const QUrl& url, std::function<void(const Result&)> done);
};
