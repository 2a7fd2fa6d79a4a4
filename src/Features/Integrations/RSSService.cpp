/*
 * Checks the address, downloads the document, parses it on a pool thread and hands the outcome
 * back through the application object's event loop. One record made at the start is carried
 * through each step and turned into either a failure with a message or a success with headline
 * chips. The lambdas capture copies and never the service, so a running fetch does not depend on
 * its lifetime.
 */
#include "Features/Integrations/RSSService.h"

#include "Features/Integrations/ProviderRoutines.h"
#include "Features/Integrations/RSSParser.h"
#include "Platform/Clock.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QUrl>

void RSSService::fetch(const QString& address, qint64 count, Done done) const
{
    const SimpleIntegrationStats record = ProviderRoutines::fresh(QStringLiteral("rss"));
    const QString trimmed = address.trimmed();
    // Strict mode rejects malformed addresses that the default mode would try to repair. The host
    // check is separate, because a text without a host can still be a valid relative URL.
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (trimmed.isEmpty() || !url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        done(ProviderRoutines::failed(record, QStringLiteral("Enter a feed URL (https://\u2026/feed).")));
        return;
    }
    // Keeps the number of headlines within 1 to 5: 0 becomes 1 and 9 becomes 5.
    const qint64 wanted = std::clamp<qint64>(count, 1, 5);
    const auto environment = m_environment;
    ProviderHTTP::Request request;
    request.url = url;
    request.acceptJson = false;
    request.maxBodyBytes = maxFeedBytes;
    request.headers = {{"User-Agent", "Mozilla/5.0 (compatible; Kivo/1.0)"}};
    ProviderHTTP::get(request, [record, done, environment, wanted](const ProviderHTTP::Response& response) {
        if (response.failure) {
            done(ProviderRoutines::failed(record, response.failure->message));
            return;
        }
        if (response.status < 200 || response.status > 299) {
            done(ProviderRoutines::failed(record, QStringLiteral("HTTP ") + QString::number(response.status)));
            return;
        }
        // The response is only borrowed by reference, so the worker needs its own handle on the
        // bytes. QByteArray shares its data, so this copies no body.
        const QByteArray body = response.body;
        QThreadPool::globalInstance()->start([record, done, environment, wanted, body] {
            const std::optional<RSSParser::Feed> feed = RSSParser::parse(body);
            // The queued call moves the result off the worker: done and the clock are used on the
            // application object's thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [record, done, environment, wanted, feed] {
                    if (!feed) {
                        done(ProviderRoutines::failed(record, QStringLiteral("Couldn't read feed")));
                        return;
                    }
                    QList<SimpleIntegrationStats::Chip> chips;
                    // A feed with fewer titles than wanted gives them all, and one without titles
                    // still succeeds, with no chips.
                    for (const QString& title : feed->items.mid(0, wanted))
                        chips.append({QStringLiteral("chevron.forward"), title});
                    done(ProviderRoutines::succeeded(record,
                        feed->title.isEmpty() ? QStringLiteral("Feed") : feed->title, chips, environment.clock.now()));
                },
                Qt::QueuedConnection);
        });
    });
}
