#include "Platform/Linux/XSettingsReduceMotion.h"

#include "Platform/Linux/X11ErrorTrap.h"
#include "Platform/Linux/XSettingsData.h"

#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
const QString animationsKey = QStringLiteral("Gtk/EnableAnimations");
// Far more than any manager writes; bounds what one read can take in.
constexpr long maxSettingsLongs = 1 << 20;
} // namespace

XSettingsReduceMotion::XSettingsReduceMotion(const QByteArray& displayName, QObject* parent)
    : ReduceMotion(parent)
{
    m_display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!m_display)
        return;
    const QByteArray selection = "_XSETTINGS_S" + QByteArray::number(DefaultScreen(m_display));
    m_selection = XInternAtom(m_display, selection.constData(), False);
    m_settings = XInternAtom(m_display, "_XSETTINGS_SETTINGS", False);
    m_manager = XInternAtom(m_display, "MANAGER", False);
    // A manager that starts announces itself to the root window.
    XSelectInput(m_display, DefaultRootWindow(m_display), StructureNotifyMask);
    findManager();
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XSettingsReduceMotion::readEvents);
}

XSettingsReduceMotion::~XSettingsReduceMotion()
{
    delete m_notifier;
    if (m_display)
        XCloseDisplay(m_display);
}

void XSettingsReduceMotion::findManager()
{
    // Grabbed, so the owner cannot go between asking for it and watching it.
    XGrabServer(m_display);
    m_owner = XGetSelectionOwner(m_display, m_selection);
    if (m_owner) {
        X11ErrorTrap trap;
        XSelectInput(m_display, m_owner, PropertyChangeMask | StructureNotifyMask);
        XSync(m_display, False);
        if (trap.failed())
            m_owner = 0;
    }
    XUngrabServer(m_display);
    XFlush(m_display);
    readSettings();
}

void XSettingsReduceMotion::readSettings()
{
    bool reduce = false;
    if (m_owner) {
        X11ErrorTrap trap;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(m_display, m_owner, m_settings, 0, maxSettingsLongs, False, m_settings,
            &type, &format, &count, &after, &data);
        if (status == Success && !trap.failed() && type == m_settings && format == 8 && data) {
            const auto settings
                = XSettingsData::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(count)));
            if (settings && settings->contains(animationsKey))
                reduce = settings->value(animationsKey).toInt() == 0;
        }
        if (data)
            XFree(data);
    }
    setReduceMotion(reduce);
}

void XSettingsReduceMotion::readEvents()
{
    bool again = false;
    bool reread = false;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        switch (event.type) {
        case ClientMessage:
            if (event.xclient.message_type == m_manager && Atom(event.xclient.data.l[1]) == m_selection)
                again = true;
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == m_owner)
                again = true; // the manager quit; another may follow
            break;
        case PropertyNotify:
            if (event.xproperty.window == m_owner && event.xproperty.atom == m_settings)
                reread = true;
            break;
        default:
            break;
        }
    }
    if (again)
        findManager();
    else if (reread)
        readSettings();
}
