#include "Platform/Linux/LinuxDesktopHostProbe.h"

#include "Platform/Linux/ProcessTable.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11ErrorTrap.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

LinuxDesktopHostProbe::LinuxDesktopHostProbe(
    X11Connection* x11, QDBusConnection bus, const ProcessTable& processes, Environment environment, QObject* parent)
    : DesktopHostProbe(parent)
    , m_x11(x11)
    , m_bus(std::move(bus))
    , m_processes(processes)
    , m_environment(std::move(environment))
{
    if (m_x11) {
        connect(m_x11, &X11Connection::rootPropertyChanged, this, [this](unsigned long atom) {
            if (atom != m_x11->atom("_NET_CLIENT_LIST") && atom != m_x11->atom("_NET_SUPPORTED")
                && atom != m_x11->atom("_NET_SUPPORTING_WM_CHECK"))
                return;
            // A burst of changes (a desktop starting opens several windows)
            // is looked at once.
            if (!m_reviewPending) {
                m_reviewPending = true;
                QTimer::singleShot(0, this, [this] {
                    m_reviewPending = false;
                    review();
                });
            }
        });
    }
    if (m_bus.isConnected()) {
        m_busWatcher = new QDBusServiceWatcher(this);
        m_busWatcher->setConnection(m_bus);
        m_busWatcher->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
        m_busWatcher->setWatchedServices(DesktopHostRecognition::watchedBusNames());
        connect(m_busWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { review(); });
    }
    m_facts = DesktopHostRecognition::recognise(observe());
}

QString LinuxDesktopHostProbe::findSwaySocket(const Environment& environment)
{
    const QString named = environment("SWAYSOCK");
    if (!named.isEmpty())
        return named;
    const QString runtime = environment("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    const QStringList sockets = QDir(runtime).entryList(
        {QStringLiteral("sway-ipc.%1.*.sock").arg(::getuid())}, QDir::System | QDir::Files, QDir::Time);
    return sockets.isEmpty() ? QString() : QDir(runtime).filePath(sockets.first());
}

bool LinuxDesktopHostProbe::isXWayland() const
{
    if (!m_x11)
        return false;
    // Newer XWayland servers say so in their extensions; all of them name
    // their outputs XWAYLAND0, XWAYLAND1, ...
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (XQueryExtension(m_x11->display(), "XWAYLAND", &opcode, &event, &error))
        return true;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.cbegin(), screens.cend(),
        [](const QScreen* screen) { return screen->name().startsWith(QLatin1String("XWAYLAND")); });
}

QList<DesktopHostRecognition::DesktopWindow> LinuxDesktopHostProbe::foreignDesktopWindows()
{
    QList<DesktopHostRecognition::DesktopWindow> found;
    if (!m_x11)
        return found;
    const QList<X11Connection::XId> clients
        = m_x11->windows(m_x11->root(), "_NET_CLIENT_LIST").value_or(QList<X11Connection::XId>());
    QHash<unsigned long, std::optional<DesktopHostRecognition::DesktopWindow>> seen;
    const X11Connection::XId desktopType = m_x11->atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    for (const X11Connection::XId window : clients) {
        auto known = m_clients.constFind(window);
        if (known != m_clients.constEnd()) {
            seen.insert(window, known.value());
            if (known.value())
                found << *known.value();
            continue;
        }
        std::optional<DesktopHostRecognition::DesktopWindow> entry;
        const auto types = m_x11->atoms(window, "_NET_WM_WINDOW_TYPE");
        const auto pids = m_x11->cardinals(window, "_NET_WM_PID");
        const qint64 pid = pids && !pids->isEmpty() ? qint64(pids->first()) : 0;
        if (types && types->contains(desktopType) && pid != ::getpid()) {
            DesktopHostRecognition::DesktopWindow desktop;
            X11ErrorTrap trap;
            XClassHint hint {nullptr, nullptr};
            if (XGetClassHint(m_x11->display(), window, &hint) && !trap.failed()) {
                desktop.instance = QString::fromLocal8Bit(hint.res_name);
                desktop.windowClass = QString::fromLocal8Bit(hint.res_class);
            }
            if (hint.res_name)
                XFree(hint.res_name);
            if (hint.res_class)
                XFree(hint.res_class);
            if (pid > 0) {
                if (const auto process = m_processes.process(pid)) {
                    desktop.processName = process->name;
                    desktop.processArguments = process->arguments;
                }
            }
            entry = desktop;
            found << desktop;
        }
        seen.insert(window, entry);
    }
    m_clients = seen; // forgets the windows that are gone
    return found;
}

DesktopHostRecognition::Observations LinuxDesktopHostProbe::observe()
{
    DesktopHostRecognition::Observations seen;
    seen.desktopWindows = foreignDesktopWindows();
    if (m_bus.isConnected()) {
        if (QDBusConnectionInterface* names = m_bus.interface()) {
            for (const QString& name : DesktopHostRecognition::watchedBusNames()) {
                if (names->isServiceRegistered(name))
                    seen.busNames.insert(name);
            }
        }
    }
    seen.currentDesktop = m_environment("XDG_CURRENT_DESKTOP");
    seen.waylandEnvironment
        = !m_environment("WAYLAND_DISPLAY").isEmpty() || m_environment("XDG_SESSION_TYPE") == QLatin1String("wayland");
    seen.xwayland = isXWayland();
    if (seen.waylandEnvironment || seen.xwayland) {
        seen.swaySocket = findSwaySocket(m_environment);
        // Under Wayland the desktop's programs show no X11 windows.
        for (const ProcessTable::Process& process : m_processes.processes())
            seen.processes.append({process.name, process.arguments});
    }
    if (m_x11) {
        seen.windowManager = m_x11->hasWindowManager();
        const auto supported = m_x11->atoms(m_x11->root(), "_NET_SUPPORTED");
        seen.supportsDesktopType = supported && supported->contains(m_x11->atom("_NET_WM_WINDOW_TYPE_DESKTOP"));
    }
    return seen;
}

void LinuxDesktopHostProbe::review()
{
    const DesktopHostFacts facts = DesktopHostRecognition::recognise(observe());
    if (facts == m_facts)
        return;
    m_facts = facts;
    emit changed();
}
