#include "Platform/Linux/TerminationSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler reaches these and nothing else: written from the signal,
// read on the main thread (and by the watchdog).
int g_signalPipe[2] = {-1, -1};
int g_deadlinePipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here; the event loop does the rest.
    [[maybe_unused]] auto written = ::write(g_signalPipe[1], &byte, 1);
    [[maybe_unused]] auto told = ::write(g_deadlinePipe[1], &byte, 1);
}

} // namespace

bool TerminationSignals::install()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return false;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_deadlinePipe) != 0)
        g_deadlinePipe[0] = g_deadlinePipe[1] = -1;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] auto got = ::read(g_signalPipe[0], &byte, 1);
        Q_EMIT received();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return true;
}

int TerminationSignals::deadlineDescriptor() const
{
    return g_deadlinePipe[0];
}
