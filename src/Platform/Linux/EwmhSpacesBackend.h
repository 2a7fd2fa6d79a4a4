#pragma once

#include "Platform/SpacesBackend.h"

class X11Connection;

// Desktops through the EWMH root-window properties (_NET_NUMBER_OF_DESKTOPS,
// _NET_CURRENT_DESKTOP, _NET_DESKTOP_NAMES) and each window's
// _NET_WM_DESKTOP. Values are read when asked for, so they are never stale;
// the root's property changes drive the signals.
class EwmhSpacesBackend : public SpacesBackend
{
    Q_OBJECT
public:
    explicit EwmhSpacesBackend(X11Connection& connection, QObject* parent = nullptr);

    bool isAvailable() const override;
    int desktopCount() const override;
    std::optional<int> currentDesktop() const override;
    QStringList desktopNames() const override;
    std::optional<quint32> windowDesktop(QWindow* window) const override;
    void requestWindowDesktop(QWindow* window, quint32 desktop) override;

private:
    void onRootPropertyChanged(unsigned long atom);

    X11Connection& m_connection;
    std::optional<int> m_lastCurrent;
};
