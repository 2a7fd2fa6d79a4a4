#include "Platform/FeedUpdater.h"

#include "KivoBuildSettings.h"
#include "Platform/Scheduler.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVersionNumber>

namespace {

const char* const kTooLargeProperty = "kivoFeedTooLarge";

Updater::Result failed(const QString& error)
{
    Updater::Result result;
    result.kind = Updater::Result::Kind::Failed;
    result.error = error;
    return result;
}

} // namespace

FeedUpdater::FeedUpdater(const QUrl& feed, const QString& currentVersion, Scheduler& scheduler, QObject* parent)
    : Updater(parent)
    , m_feed(feed)
    , m_currentVersion(currentVersion)
    , m_scheduler(scheduler)
{
}

FeedUpdater::~FeedUpdater() = default;

QUrl FeedUpdater::buildFeed()
{
    return QUrl(QStringLiteral(KIVO_UPDATE_FEED));
}

bool FeedUpdater::isAcceptableUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

bool FeedUpdater::canCheckForUpdates() const
{
    return !m_feed.isEmpty();
}

void FeedUpdater::startAutomaticChecks()
{
    if (!canCheckForUpdates() || m_timer)
        return;
    check(false);
    m_timer = m_scheduler.repeating(kCheckInterval, [this] { check(false); });
}

void FeedUpdater::checkForUpdates()
{
    check(true);
}

void FeedUpdater::check(bool userInitiated)
{
    if (!canCheckForUpdates()) {
        Q_EMIT checkFinished(Result {}, userInitiated);
        return;
    }
    if (!isAcceptableUrl(m_feed)) {
        Q_EMIT checkFinished(failed(QStringLiteral("the update feed address is not a secure address")), userInitiated);
        return;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(m_feed);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxFeedBytes) {
            reply->setProperty(kTooLargeProperty, true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, userInitiated] { finish(reply, userInitiated); });
}

void FeedUpdater::finish(QNetworkReply* reply, bool userInitiated)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        // Qt's own error text repeats the whole address; this one does not.
        Q_EMIT checkFinished(failed(reply->property(kTooLargeProperty).toBool()
                                     ? QStringLiteral("the update feed is too large")
                                     : QStringLiteral("the update feed could not be reached")),
            userInitiated);
        return;
    }
    if (status != 200) {
        Q_EMIT checkFinished(
            failed(QStringLiteral("the update feed answered with status %1").arg(status)), userInitiated);
        return;
    }
    const QByteArray document = reply->read(kMaxFeedBytes + 1);
    if (document.size() > kMaxFeedBytes) {
        Q_EMIT checkFinished(failed(QStringLiteral("the update feed is too large")), userInitiated);
        return;
    }
    Q_EMIT checkFinished(evaluateFeed(document, m_currentVersion), userInitiated);
}

Updater::Result FeedUpdater::evaluateFeed(const QByteArray& document, const QString& currentVersion)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(document, &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject())
        return failed(QStringLiteral("the update feed is not readable"));
    const QJsonObject object = json.object();
    const QString latestText = object.value(QStringLiteral("version")).toString().trimmed();
    qsizetype suffixIndex = 0;
    const QVersionNumber latest = QVersionNumber::fromString(latestText, &suffixIndex);
    if (latest.isNull() || suffixIndex != latestText.size())
        return failed(QStringLiteral("the update feed names no version"));

    Result result;
    result.latestVersion = latest.toString();
    if (latest <= QVersionNumber::fromString(currentVersion)) {
        result.kind = Result::Kind::UpToDate;
        return result;
    }
    result.kind = Result::Kind::UpdateAvailable;
    // Only a secure page is offered to open; anything else is left out.
    const QUrl page(object.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    if (page.isValid() && page.scheme() == QLatin1String("https") && !page.host().isEmpty())
        result.downloadPage = page;
    return result;
}
