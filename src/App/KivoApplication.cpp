#include "App/KivoApplication.h"

#include "Platform/Defaults.h"
#include "Platform/Log.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here; the event loop does the rest.
    [[maybe_unused]] auto written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop normally, so quit-time work runs.
void installTerminationHandler(QApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        [[maybe_unused]] auto got = ::read(g_signalPipe[0], &byte, 1);
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace

int KivoApplication::run(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kivo"));
    QApplication::setOrganizationName(QStringLiteral("Zelt"));
    QApplication::setApplicationVersion(QStringLiteral(KIVO_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    installTerminationHandler(app);

    // Load the settings before anything reads them, so a damaged file is set
    // aside and reported once, at start.
    Defaults::standard();
    qCInfo(lcApp) << "Kivo" << KIVO_VERSION << "started";

    const int status = app.exec();
    qCInfo(lcApp) << "Kivo quit";
    return status;
}
