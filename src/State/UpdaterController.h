#pragma once

#include "Platform/Updater.h"

#include <QObject>
#include <QString>
#include <functional>

// The app's one updater. Creating it (shared() at start-up) starts the
// background checks; the tray menu and the settings window call
// checkForUpdates(). Results are shown in a message box: always for a check
// the user asked for, and for a background check only when it finds a new
// version.
class UpdaterController : public QObject
{
    Q_OBJECT
public:
    struct Message {
        QString title;
        QString text;
        QUrl link; // a download page to offer, when there is one
    };
    using Presenter = std::function<void(const Message&)>;

    // presenter shows a message; without one a QMessageBox is used.
    explicit UpdaterController(Updater& updater, Presenter presenter = {}, QObject* parent = nullptr);

    Updater& controller() const { return m_updater; }
    bool canCheckForUpdates() const { return m_updater.canCheckForUpdates(); }
    void checkForUpdates();

    // What is shown for a result; empty title when nothing should be shown.
    static Message messageFor(const Updater::Result& result, bool userInitiated, const QString& currentVersion);

private:
    void onCheckFinished(const Updater::Result& result, bool userInitiated);
    static void showMessageBox(const Message& message);

    Updater& m_updater;
    Presenter m_presenter;
};
