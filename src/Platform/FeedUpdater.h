#pragma once

#include "Platform/Updater.h"

#include <QByteArray>
#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class Scheduler;
class TimerHandle;

// Checks the build's update feed (KIVO_UPDATE_FEED): a small JSON document
//   {"version": "1.5.0", "url": "https://example.org/kivo/download"}
// read over https (plain http only to this computer), without following
// redirects, capped in size. With no feed it answers at once that updates
// come from the package manager and never touches the network.
class FeedUpdater : public Updater
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxFeedBytes = 64 * 1024;
    static constexpr std::chrono::hours kCheckInterval {24};

    FeedUpdater(const QUrl& feed, const QString& currentVersion, Scheduler& scheduler, QObject* parent = nullptr);
    ~FeedUpdater() override;

    // The feed this build was configured with; empty by default.
    static QUrl buildFeed();

    bool canCheckForUpdates() const override;
    void startAutomaticChecks() override;
    void checkForUpdates() override;

    // The result for a feed document, given the running version.
    static Result evaluateFeed(const QByteArray& document, const QString& currentVersion);
    // https anywhere, http only to a loopback host.
    static bool isAcceptableUrl(const QUrl& url);

private:
    void check(bool userInitiated);
    void finish(QNetworkReply* reply, bool userInitiated);

    QUrl m_feed;
    QString m_currentVersion;
    Scheduler& m_scheduler;
    QNetworkAccessManager* m_network = nullptr;
    std::unique_ptr<TimerHandle> m_timer;
};
