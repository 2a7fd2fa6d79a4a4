#include "Platform/Linux/X11FrontmostApp.h"

#include "Core/Log.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>

X11FrontmostApp::X11FrontmostApp(X11Connection& x11, QObject* parent)
    : FrontmostApp(parent)
    , m_x11(x11)
    , m_activeAtom(x11.atom("_NET_ACTIVE_WINDOW"))
{
    connect(&m_x11, &X11Connection::rootPropertyChanged, this, &X11FrontmostApp::rootPropertyChanged);
    readActiveWindow();
    if (m_activeApp)
        m_lastActivatedID = m_activeApp->bundleID;
}

void X11FrontmostApp::rootPropertyChanged(unsigned long atom)
{
    if (atom != m_activeAtom)
        return;
    const unsigned long previous = m_activeWindow;
    readActiveWindow();
    if (m_activeWindow == previous || !m_activeApp || m_activeApp->bundleID.isEmpty())
        return;
    if (m_activeApp->bundleID == m_lastActivatedID)
        return;
    m_lastActivatedID = m_activeApp->bundleID;
    Q_EMIT appActivated(*m_activeApp);
}

void X11FrontmostApp::readActiveWindow()
{
    const auto active = m_x11.windows(m_x11.root(), "_NET_ACTIVE_WINDOW");
    const unsigned long window = active && !active->isEmpty() ? active->first() : 0;
    if (window == m_activeWindow && (!m_activeApp || !m_activeApp->bundleID.isEmpty()))
        return;
    m_activeWindow = window;
    if (window == 0) {
        m_activeApp.reset();
        return;
    }
    m_activeApp = resolve(window);
}

bool X11FrontmostApp::isPartOfTheDesktop(unsigned long window) const
{
    const auto types = m_x11.atoms(window, "_NET_WM_WINDOW_TYPE");
    if (!types)
        return false;
    const QList<X11Connection::XId> desktopTypes {
        m_x11.atom("_NET_WM_WINDOW_TYPE_DESKTOP"), m_x11.atom("_NET_WM_WINDOW_TYPE_DOCK")};
    return std::any_of(
        types->begin(), types->end(), [&desktopTypes](X11Connection::XId type) { return desktopTypes.contains(type); });
}

std::optional<RunningApp> X11FrontmostApp::resolve(unsigned long window)
{
    if (isPartOfTheDesktop(window))
        return std::nullopt;
    Display* display = m_x11.display();
    const QStringList gtkIds = m_x11.utf8Strings(window, "_GTK_APPLICATION_ID");
    const QString gtkId = gtkIds.isEmpty() ? QString() : gtkIds.first();
    QString instance;
    QString wmClass;
    {
        X11ErrorTrap trap;
        XClassHint hint {nullptr, nullptr};
        if (XGetClassHint(display, window, &hint) && !trap.failed()) {
            instance = QString::fromLocal8Bit(hint.res_name);
            wmClass = QString::fromLocal8Bit(hint.res_class);
        }
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
    }
    return m_index.match(gtkId, instance, wmClass);
}

std::optional<RunningApp> X11FrontmostApp::frontmost()
{
    // A window may name itself only after it became active.
    if (m_activeWindow != 0 && m_activeApp && m_activeApp->bundleID.isEmpty())
        m_activeApp = resolve(m_activeWindow);
    return m_activeApp;
}
