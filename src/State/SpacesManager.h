#pragma once

#include "Models/DesktopSpace.h"
#include "Platform/Scheduler.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWindow>
#include <chrono>
#include <map>
#include <memory>
#include <optional>

class SpacesBackend;

// Lists the desktops and keeps windows on the desktops chosen for them.
//
// A window is in one of two modes, chosen anew by every pin(): on all
// desktops, or pinned to chosen ones. Window managers put a window on one
// desktop or on all of them, nothing in between, so a choice of several
// desktops puts the window on all of them and shows it only while one of the
// chosen desktops is current. A single desktop is asked of the window
// manager directly; one that will not move the window (many keep desktop
// windows everywhere) is covered the same way, by hiding the window
// elsewhere.
//
// Main thread only.
class SpacesManager : public QObject
{
    Q_OBJECT
public:
    struct Snapshot {
        QList<DesktopSpace> desktops;
        // Every desktop's id, in order.
        QList<quint64> everySpaceID;
        // Display identifier to the id of its current desktop.
        QHash<QString, quint64> activeByDisplay;
        // The names the window manager gives the desktops, by id; unnamed
        // desktops are absent.
        QHash<quint64, QString> names;
    };

    // How often a pin writes and reads back: attempts 0 to LastAttempt,
    // RetryDelay apart.
    static constexpr int LastAttempt = 6;
    static constexpr std::chrono::milliseconds RetryDelay {50};

    SpacesManager(SpacesBackend& backend, Scheduler& scheduler, QObject* parent = nullptr);
    ~SpacesManager() override;

    // The desktops; all empty when no window manager manages desktops.
    Snapshot snapshot() const;

    // Keeps `window` on the desktops numbered (from 1) in `desktops` of
    // `display`, or on every desktop when `desktops` is nullopt. Numbers that
    // match no desktop are dropped; when none is left, or no window manager
    // manages desktops, the window goes on every desktop (and is shown if it
    // was hidden). `display` picks the desktops of that display when it has
    // its own; otherwise a number matches that desktop wherever it is.
    void pin(QWindow* window, const std::optional<QSet<int>>& desktops, const std::optional<QString>& display);

    // Whether what is kept on `desktops` (numbered from 1; nullopt for every
    // desktop) shows on the current desktop. As pin() falls back to every
    // desktop, so does this: without a window manager that manages desktops,
    // or when no number names a desktop, it shows.
    bool showsOnCurrentDesktop(const std::optional<QSet<int>>& desktops) const;

    // The desktop ids a window is kept on: its targets when pinned, the empty
    // set when on every desktop; nullopt when it was never pinned or is gone.
    std::optional<QSet<quint64>> intent(const QWindow* window) const;

signals:
    // Another desktop is current. Emitted after pinned windows were shown or
    // hidden for it.
    void activeSpaceChanged();
    // Desktops were added, removed or renamed.
    void spacesChanged();

private:
    struct Entry {
        QPointer<QWindow> window;
        // As asked for, so a change of the desktops can resolve them anew.
        std::optional<QSet<int>> desktops;
        std::optional<QString> display;
        QSet<quint64> targets; // empty: every desktop
        std::unique_ptr<TimerHandle> retry;
    };

    void settle(QWindow* window, const QSet<quint64>& targets, int attempt);
    // The ids of the desktops the window is on now; empty when unreadable.
    QSet<quint64> spaceIDs(const std::optional<quint32>& desktop) const;
    // Hides the window where the current desktop is not one of its targets
    // and shows it where it is.
    void applyActiveSpace(QWindow* window, const QSet<quint64>& targets, const QSet<quint64>& spaces);
    void orderFront(QWindow* window, quint32 desktop);
    void onCurrentDesktopChanged();
    void onDesktopsChanged();

    SpacesBackend& m_backend;
    Scheduler& m_scheduler;
    std::map<const QWindow*, Entry> m_intent;
};
