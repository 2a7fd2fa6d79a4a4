#include "Shell/SessionSupport.h"

#include "Core/Log.h"
#include "Platform/DesktopHostProbe.h"
#include "Platform/DesktopNotifier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

namespace {

// How long XWayland's window manager may take to appear after the first
// X11 connection started XWayland.
constexpr int kWindowManagerWaitMs = 3000;

} // namespace

void SessionSupport::preferX11()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

std::optional<QString> SessionSupport::refusal(const Session& session)
{
    if (session.platform == QLatin1String("offscreen") || session.platform == QLatin1String("minimal"))
        return std::nullopt;
    if (session.platform != QLatin1String("xcb")) {
        return QStringLiteral("Kivo needs X11 to put its wallpaper beneath your windows, and this session "
                              "offers no X11 display (XWayland). Kivo does not run here.");
    }
    // On an X11 desktop Kivo runs whatever the wallpaper's way: its tray,
    // notch and reminders work without it. In a Wayland session every
    // window of its own would be an ordinary one over the user's work.
    if (session.wayland && session.way == DesktopHostPolicy::Way::refuse)
        return session.reason + QStringLiteral(" Kivo does not run here.");
    return std::nullopt;
}

SessionSupport::Session SessionSupport::current(DesktopHostProbe& probe)
{
    Session session;
    session.platform = QGuiApplication::platformName();
    const auto decide = [&] {
        const DesktopHostFacts facts = probe.facts();
        session.wayland = facts.wayland;
        const DesktopHostPolicy::Choice choice = DesktopHostPolicy::choose(facts, false, true);
        session.way = choice.way;
        session.reason = choice.reason;
    };
    decide();
    if (session.wayland && session.platform == QLatin1String("xcb")) {
        QElapsedTimer waited;
        waited.start();
        while (session.way == DesktopHostPolicy::Way::refuse && waited.elapsed() < kWindowManagerWaitMs) {
            QThread::msleep(100);
            QCoreApplication::processEvents();
            decide();
        }
    }
    return session;
}

bool SessionSupport::check(DesktopHostProbe& probe, DesktopNotifier& notifier)
{
    const std::optional<QString> reason = refusal(current(probe));
    if (!reason)
        return true;
    qCWarning(lcApp).noquote() << "unsupported session:" << *reason;
    if (!notifier.notify(QStringLiteral("Kivo can't run in this session"), *reason))
        qCInfo(lcApp) << "no notification service took the notice";
    return false;
}
