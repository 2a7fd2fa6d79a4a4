#pragma once

#include "Platform/SpacesBackend.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWindow>

// A window manager with desktops, driven by the test. Requests are recorded;
// whether one moves the window is up to `honourFrom`, so a test can play a
// window manager that obeys at once, late, or never.
class FakeSpacesBackend : public SpacesBackend
{
    Q_OBJECT
public:
    struct Request {
        QPointer<QWindow> window;
        quint32 desktop = 0;
        bool windowWasVisible = false; // at the time of the request
    };

    bool available = true;
    int count = 4;
    std::optional<int> current = 0;
    QStringList names;
    // A window's request number n (1-based, counted per window) moves it
    // when n >= honourFrom; 0 means requests never move anything.
    int honourFrom = 1;
    QList<Request> requests;

    bool isAvailable() const override { return available; }
    int desktopCount() const override { return available ? count : 0; }
    std::optional<int> currentDesktop() const override { return available ? current : std::nullopt; }
    QStringList desktopNames() const override { return names; }
    std::optional<quint32> windowDesktop(QWindow* window) const override;
    void requestWindowDesktop(QWindow* window, quint32 desktop) override;

    // Puts a window somewhere as the window manager would on its own.
    void placeWindow(QWindow* window, std::optional<quint32> desktop);
    // Forgets every request and where every window is.
    void reset();
    // Shows another desktop and tells the listeners.
    void switchTo(int desktop);
    // Requests for one window (all when null), in order.
    QList<quint32> requestedDesktops(const QWindow* window = nullptr) const;

private:
    QHash<const QWindow*, quint32> m_desktops;
    QHash<const QWindow*, int> m_requestCounts;
};
