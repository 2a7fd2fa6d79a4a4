#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// Checking for a newer version. Builds for a distribution carry no feed:
// updates then come from the package manager, and a check says so.
class Updater : public QObject
{
    Q_OBJECT
public:
    struct Result {
        enum class Kind {
            PackageManaged, // no feed in this build
            UpToDate, // the feed names this version or an older one
            UpdateAvailable, // the feed names a newer version
            Failed, // the feed could not be read
        };
        Kind kind = Kind::PackageManaged;
        QString latestVersion; // UpToDate and UpdateAvailable
        QUrl downloadPage; // UpdateAvailable, when the feed names one
        QString error; // Failed
    };

    using QObject::QObject;

    // False when this build has no feed.
    virtual bool canCheckForUpdates() const = 0;
    // Begins the periodic background checks (nothing without a feed).
    virtual void startAutomaticChecks() = 0;
    // One check the user asked for; the answer comes through checkFinished.
    virtual void checkForUpdates() = 0;

Q_SIGNALS:
    void checkFinished(const Updater::Result& result, bool userInitiated);
};
