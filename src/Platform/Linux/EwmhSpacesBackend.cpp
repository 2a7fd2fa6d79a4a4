#include "Platform/Linux/EwmhSpacesBackend.h"

#include "Platform/Linux/X11Connection.h"

#include <QWindow>

EwmhSpacesBackend::EwmhSpacesBackend(X11Connection& connection, QObject* parent)
    : SpacesBackend(parent)
    , m_connection(connection)
    , m_lastCurrent(currentDesktop())
{
    connect(&m_connection, &X11Connection::rootPropertyChanged, this, &EwmhSpacesBackend::onRootPropertyChanged);
}

bool EwmhSpacesBackend::isAvailable() const
{
    return m_connection.hasWindowManager();
}

int EwmhSpacesBackend::desktopCount() const
{
    const auto count = m_connection.cardinals(m_connection.root(), "_NET_NUMBER_OF_DESKTOPS");
    if (!count || count->isEmpty())
        return 0;
    // A count past any sane number of desktops is a broken property.
    return count->first() > 1024 ? 0 : int(count->first());
}

std::optional<int> EwmhSpacesBackend::currentDesktop() const
{
    const auto current = m_connection.cardinals(m_connection.root(), "_NET_CURRENT_DESKTOP");
    if (!current || current->isEmpty() || current->first() > 1024)
        return std::nullopt;
    return int(current->first());
}

QStringList EwmhSpacesBackend::desktopNames() const
{
    return m_connection.utf8Strings(m_connection.root(), "_NET_DESKTOP_NAMES");
}

std::optional<quint32> EwmhSpacesBackend::windowDesktop(QWindow* window) const
{
    // No native window yet: it is on no desktop, and reading must not make one.
    if (!window || !window->handle())
        return std::nullopt;
    const auto desktop = m_connection.cardinals(window->winId(), "_NET_WM_DESKTOP");
    if (!desktop || desktop->isEmpty())
        return std::nullopt;
    return desktop->first();
}

void EwmhSpacesBackend::requestWindowDesktop(QWindow* window, quint32 desktop)
{
    m_connection.requestDesktop(window, desktop);
}

void EwmhSpacesBackend::onRootPropertyChanged(unsigned long atom)
{
    if (atom == m_connection.atom("_NET_CURRENT_DESKTOP")) {
        // Window managers rewrite the property with the same value at times.
        const std::optional<int> current = currentDesktop();
        if (current != m_lastCurrent) {
            m_lastCurrent = current;
            emit currentDesktopChanged();
        }
    } else if (atom == m_connection.atom("_NET_NUMBER_OF_DESKTOPS") || atom == m_connection.atom("_NET_DESKTOP_NAMES")
        || atom == m_connection.atom("_NET_SUPPORTING_WM_CHECK")) {
        emit desktopsChanged();
    }
}
