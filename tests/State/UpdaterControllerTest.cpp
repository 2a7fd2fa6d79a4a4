/*
 * Checks the wording an update check produces and how the controller behaves when no feed is
 * configured. The message cases feed made-up results straight into messageFor; the controller test
 * runs a real FeedUpdater on a virtual clock and collects what the controller shows through its
 * callback. The version fallback is tested through the application version set in Qt.
 */
#include "State/UpdaterController.h"
#include "Platform/FeedUpdater.h"
#include "State/UpdateChecker.h"
#include "support/VirtualClock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using Kind = Updater::Result::Kind;

// Version and error text are filled in for every kind, so messageFor has to choose by kind and not
// by which fields are set.
Updater::Result resultOf(Kind kind)
{
    Updater::Result result;
    result.kind = kind;
    result.latestVersion = QStringLiteral("1.5.0");
    result.downloadPage = kind == Kind::UpdateAvailable ? QUrl(QStringLiteral("https://example.org/kivo")) : QUrl();
    result.error = QStringLiteral("the update feed could not be reached");
    return result;
}

struct MessageCase {
    Kind kind;
    bool userInitiated;
    QString text; // empty: nothing shown
};

TEST(UpdaterController, WhatIsShownForEachResult)
{
    const std::vector<MessageCase> cases = {
        {Kind::PackageManaged, true,
            QStringLiteral("Kivo is updated by your package manager. Use it to install the latest version.")},
        {Kind::UpToDate, true, QStringLiteral("Kivo 1.4.2 is the newest version available.")},
        {Kind::UpdateAvailable, true, QStringLiteral("Kivo 1.5.0 is available; you have 1.4.2.")},
        {Kind::Failed, true, QStringLiteral("Kivo could not check for updates: the update feed could not be reached")},
        // Background checks speak up only for a new version.
        {Kind::PackageManaged, false, QString()},
        {Kind::UpToDate, false, QString()},
        {Kind::Failed, false, QString()},
        {Kind::UpdateAvailable, false, QStringLiteral("Kivo 1.5.0 is available; you have 1.4.2.")},
    };
    for (const MessageCase& c : cases) {
        const UpdaterController::Message message
            = UpdaterController::messageFor(resultOf(c.kind), c.userInitiated, QStringLiteral("1.4.2"));
        EXPECT_EQ(message.text, c.text) << int(c.kind) << c.userInitiated;
        // Title and text are empty together, which is how a result that shows nothing is
        // recognised.
        EXPECT_EQ(message.title.isEmpty(), c.text.isEmpty()) << int(c.kind) << c.userInitiated;
        EXPECT_EQ(message.link.isValid(), c.kind == Kind::UpdateAvailable && !c.text.isEmpty());
    }
}

TEST(UpdaterController, WithoutAFeedACheckPointsToThePackageManagerAndNothingRunsInTheBackground)
{
    VirtualClock clock;
    // An empty URL stands for an installation without a feed.
    FeedUpdater updater(QUrl(), QStringLiteral("1.4.2"), clock);
    QList<UpdaterController::Message> shown;
    // The callback writes to the list by reference, so the list is declared before the controller.
    UpdaterController controller(updater, [&shown](const UpdaterController::Message& m) { shown.append(m); });

    EXPECT_FALSE(controller.canCheckForUpdates());
    updater.startAutomaticChecks();
    // No timer pending means that no background check was scheduled.
    EXPECT_EQ(clock.pendingTimers(), 0);
    EXPECT_TRUE(shown.isEmpty());

    controller.checkForUpdates();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().title, QStringLiteral("Check for Updates"));
    EXPECT_TRUE(shown.first().text.contains(QStringLiteral("package manager")));
}

TEST(UpdateChecker, CurrentVersionFallsBackToOnePointZero)
{
    // The application version is shared by the whole process, so it is put back for the other
    // tests.
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(UpdateChecker::currentVersion(), QStringLiteral("1.0"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.3.1"));
    EXPECT_EQ(UpdateChecker::currentVersion(), QStringLiteral("2.3.1"));
    QCoreApplication::setApplicationVersion(saved);
}

} // namespace
