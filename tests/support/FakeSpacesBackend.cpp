#include "support/FakeSpacesBackend.h"

std::optional<quint32> FakeSpacesBackend::windowDesktop(QWindow* window) const
{
    const auto it = m_desktops.constFind(window);
    if (it == m_desktops.constEnd())
        return std::nullopt;
    return it.value();
}

void FakeSpacesBackend::requestWindowDesktop(QWindow* window, quint32 desktop)
{
    requests.append({window, desktop, window && window->isVisible()});
    const int n = ++m_requestCounts[window];
    if (honourFrom > 0 && n >= honourFrom)
        m_desktops.insert(window, desktop);
}

void FakeSpacesBackend::placeWindow(QWindow* window, std::optional<quint32> desktop)
{
    if (desktop)
        m_desktops.insert(window, *desktop);
    else
        m_desktops.remove(window);
}

void FakeSpacesBackend::reset()
{
    requests.clear();
    m_desktops.clear();
    m_requestCounts.clear();
}

void FakeSpacesBackend::switchTo(int desktop)
{
    current = desktop;
    emit currentDesktopChanged();
}

QList<quint32> FakeSpacesBackend::requestedDesktops(const QWindow* window) const
{
    QList<quint32> desktops;
    for (const Request& request : requests) {
        if (!window || request.window == window)
            desktops.append(request.desktop);
    }
    return desktops;
}
