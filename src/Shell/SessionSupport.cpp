#include "Shell/SessionSupport.h"

#include "Core/Log.h"
#include "Platform/DesktopNotifier.h"
#include "Platform/DesktopWindowing.h"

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
    if (session.wayland && !session.desktopLevel) {
        return QStringLiteral("This Wayland session shows X11 programs only as ordinary windows, so Kivo's "
                              "wallpaper would cover your work. Kivo does not run here.");
    }
    return std::nullopt;
}

SessionSupport::Session SessionSupport::current(DesktopWindowing& windowing)
{
    Session session;
    session.platform = QGuiApplication::platformName();
    session.wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    session.desktopLevel = windowing.isAvailable();
    if (session.wayland && session.platform == QLatin1String("xcb")) {
        QElapsedTimer waited;
        waited.start();
        while (!session.desktopLevel && waited.elapsed() < kWindowManagerWaitMs) {
            QThread::msleep(100);
            QCoreApplication::processEvents();
            session.desktopLevel = windowing.isAvailable();
        }
    }
    return session;
}

bool SessionSupport::check(DesktopWindowing& windowing, DesktopNotifier& notifier)
{
    const std::optional<QString> reason = refusal(current(windowing));
    if (!reason)
        return true;
    qCWarning(lcApp).noquote() << "unsupported session:" << *reason;
    if (!notifier.notify(QStringLiteral("Kivo can't run in this session"), *reason))
        qCInfo(lcApp) << "no notification service took the notice";
    return false;
}
