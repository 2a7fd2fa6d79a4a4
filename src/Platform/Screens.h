#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QString>
#include <optional>

// One screen as the windows of the program see it.
struct ScreenInfo {
    // Stable across restarts and ports: from the monitor's EDID when it has
    // one, else the output's name; unique among the current screens.
    QString id;
    // The output (connector) name, e.g. "DP-1".
    QString name;
    // Device-independent pixels, like QScreen::geometry().
    QRect geometry;
    // The geometry less what panels reserve.
    QRect workArea;
    // What panels (task bars, docks, top bars) take from each edge; never
    // negative.
    QMargins insets;
    bool isPrimary = false;
    // The Qt screen; null for screens a test makes up.
    QPointer<QScreen> screen;

    friend bool operator==(const ScreenInfo& a, const ScreenInfo& b)
    {
        return a.id == b.id && a.name == b.name && a.geometry == b.geometry && a.workArea == b.workArea
            && a.insets == b.insets && a.isPrimary == b.isPrimary && a.screen == b.screen;
    }
};

// The screens, their identifiers and the room panels leave on them.
// Signals arrive once per burst of changes (at most once per event-loop
// turn), so a receiver rebuilds once when a monitor is plugged in.
class Screens : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The current screens in the system's order. Always up to date, also
    // between a change and its signal.
    virtual QList<ScreenInfo> screens() const = 0;

    // The primary screen; nullopt when there is no screen at all.
    std::optional<ScreenInfo> primary() const;
    // The screen with that identifier; nullopt when none has it.
    std::optional<ScreenInfo> find(const QString& id) const;
    // The entry of a Qt screen; nullopt when it is not among the screens.
    std::optional<ScreenInfo> info(const QScreen* screen) const;

    // The process's instance: X11 when Qt runs on an X11 display, otherwise
    // one that knows only what Qt reports. Lives as long as the application.
    static Screens& system();

signals:
    // A screen was added, removed, moved or resized, or became primary.
    void screensChanged();
    // The insets of some screen changed (a panel appeared, moved or left).
    void workAreaChanged();
};
