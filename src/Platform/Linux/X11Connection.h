#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <array>
#include <optional>

typedef struct _XDisplay Display;
class QSocketNotifier;
class QWindow;

// The program's link to the X server, shared by the X11 layers.
//
// Requests go over Qt's own connection, so they reach the server in order
// with Qt's requests for the same windows (a property written before Qt maps
// a window arrives before the map). Root-window property changes are read
// on a second connection of our own, whose event mask and queue Qt never
// touches.
class X11Connection : public QObject
{
    Q_OBJECT
public:
    // X resource ids: windows and atoms.
    using XId = unsigned long;

    // The process's connection; null unless Qt runs on an X11 display.
    static X11Connection* shared();

    ~X11Connection() override;

    Display* display() const { return m_display; }
    XId root() const { return m_root; }
    // The atom of that name, interned once.
    XId atom(const char* name) const;
    QSize rootSize() const;

    // Property readers. Nullopt when the property is missing, of another
    // type or format, or the window has gone.
    std::optional<QList<quint32>> cardinals(XId window, const char* property) const;
    std::optional<QList<XId>> windows(XId window, const char* property) const;
    std::optional<QList<XId>> atoms(XId window, const char* property) const;
    std::optional<QList<XId>> pixmaps(XId window, const char* property) const;
    // A list of NUL-separated UTF-8 strings; empty when absent.
    QStringList utf8Strings(XId window, const char* property) const;

    // Property writers for the program's own windows.
    void setCardinals(XId window, const char* property, const QList<quint32>& values);
    void setAtoms(XId window, const char* property, const QList<XId>& values);
    // A client message about `window` to the root window, the way EWMH asks
    // for changes to mapped windows.
    void sendToRoot(XId window, const char* messageType, const std::array<long, 5>& data);
    void flush();

    // Whether an EWMH window manager runs: the root names a check window
    // that names itself.
    bool hasWindowManager() const;
    // The selection a compositing manager owns while it runs on the default
    // screen (_NET_WM_CM_S<screen>), and whether one owns it now.
    QByteArray compositingSelection() const;
    bool hasCompositor() const;
    // Whether the window manager manages the window now (it has a WM_STATE
    // other than withdrawn).
    bool isManaged(XId window) const;
    // The window's ancestors below the root, nearest first, at most maxDepth
    // of them: the window manager's frame and, with some window managers, a
    // wrapper inside it. The walk ends early at a window that has gone.
    QList<XId> parentsBelowRoot(XId window, int maxDepth) const;
    // Marks the window as one that takes no keyboard input (WM_HINTS input
    // false), keeping the other hints it has.
    void refuseInputFocus(XId window);

    // Puts a window on a desktop (a number or 0xFFFFFFFF for all), as EWMH
    // asks: the property itself while the window is withdrawn, a request to
    // the window manager once it manages the window. The choice is kept on
    // the window, so it can be written again before the window is next
    // mapped (window managers drop the property when a window is hidden).
    // A QWindow without a native window only keeps the choice.
    void requestDesktop(QWindow* window, quint32 desktop);
    // The desktop last asked for with requestDesktop(); nullopt when none.
    static std::optional<quint32> requestedDesktop(const QWindow* window);

    // Reports every change of the selection's owner from now on through
    // selectionOwnerChanged (a manager, such as the compositing manager's
    // _NET_WM_CM_S0, announces itself by owning a selection). False when
    // the server cannot tell.
    bool watchSelection(const char* selection);

signals:
    // A property of the root window changed (its atom).
    void rootPropertyChanged(unsigned long atom);
    // The owner of a watched selection changed (the selection's atom).
    void selectionOwnerChanged(unsigned long selection);

private:
    X11Connection(Display* display, Display* watcher, QObject* parent);
    void readEvents();

    Display* m_display;
    Display* m_watcher;
    XId m_root = 0;
    QSocketNotifier* m_notifier = nullptr;
    // The XFixes extension's first event number on the watching connection;
    // -1 until a selection is watched.
    int m_fixesEventBase = -1;
    mutable QHash<QByteArray, XId> m_atoms;
};
