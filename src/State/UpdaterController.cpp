/*
 * Turns each finished update check into at most one message. The updater's checkFinished signal
 * leads to onCheckFinished(), which has messageFor() build the text and hands a message with a
 * title to the presenter.
 */
#include "State/UpdaterController.h"

#include "Platform/FeedUpdater.h"
#include "Platform/Scheduler.h"
#include "State/UpdateChecker.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

// An empty presenter is replaced by the message box, so m_presenter can be called without a check.
// The updater is held by reference and must outlive this object.
UpdaterController::UpdaterController(Updater& updater, Presenter presenter, QObject* parent)
    : QObject(parent)
    , m_updater(updater)
    , m_presenter(presenter ? std::move(presenter) : Presenter(&UpdaterController::showMessageBox))
{
    connect(&m_updater, &Updater::checkFinished, this, &UpdaterController::onCheckFinished);
}

void UpdaterController::checkForUpdates()
{
    m_updater.checkForUpdates();
}

UpdaterController::Message UpdaterController::messageFor(
    const Updater::Result& result, bool userInitiated, const QString& currentVersion)
{
    using Kind = Updater::Result::Kind;
    // A background check that fails or finds nothing new yields the empty message, whose blank
    // title keeps onCheckFinished() silent.
    if (!userInitiated && result.kind != Kind::UpdateAvailable)
        return {};
    switch (result.kind) {
    case Kind::PackageManaged:
        return {QStringLiteral("Check for Updates"),
            QStringLiteral("Kivo is updated by your package manager. Use it to install the latest version."), QUrl()};
    case Kind::UpToDate:
        return {QStringLiteral("You're up to date"),
            QStringLiteral("Kivo %1 is the newest version available.").arg(currentVersion), QUrl()};
    case Kind::UpdateAvailable:
        return {QStringLiteral("A new version of Kivo is available"),
            QStringLiteral("Kivo %1 is available; you have %2.").arg(result.latestVersion, currentVersion),
            result.downloadPage};
    case Kind::Failed:
        return {QStringLiteral("Update check failed"),
            QStringLiteral("Kivo could not check for updates: %1").arg(result.error), QUrl()};
    }
    return {};
}

void UpdaterController::onCheckFinished(const Updater::Result& result, bool userInitiated)
{
    const Message message = messageFor(result, userInitiated, UpdateChecker::currentVersion());
    if (!message.title.isEmpty())
        m_presenter(message);
}

void UpdaterController::showMessageBox(const Message& message)
{
    auto* box = new QMessageBox(QMessageBox::Information, message.title, message.text, QMessageBox::Close);
    // The box has no parent, so closing it is what frees it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Texts from the feed are shown as they are, never as markup.
    box->setTextFormat(Qt::PlainText);
    // A default QUrl is not valid, so results without a page get only the Close button.
    if (message.link.isValid()) {
        QPushButton* open = box->addButton(QStringLiteral("Open Download Page"), QMessageBox::AcceptRole);
        // Copied because open() below returns at once, and the message may be gone by the time the
        // button is clicked.
        const QUrl link = message.link;
        QObject::connect(open, &QPushButton::clicked, open, [link] { QDesktopServices::openUrl(link); });
    }
    box->open();
}
