#pragma once

#include "Platform/ReduceMotion.h"

#include <QByteArray>

typedef struct _XDisplay Display;
class QSocketNotifier;

// The desktop's animation switch as its XSETTINGS manager publishes it
// (Gtk/EnableAnimations: 0 reduces motion), for desktops whose settings do
// not go through the portal (Xfce, MATE, Cinnamon, a bare xsettingsd). It
// follows the manager's changes and a manager that starts or stops.
// Without an X display, or without a manager, motion stays on.
class XSettingsReduceMotion : public ReduceMotion
{
    Q_OBJECT
public:
    // Opens a connection of its own to the display named (empty: $DISPLAY),
    // so its event mask and queue are nobody else's.
    explicit XSettingsReduceMotion(const QByteArray& displayName = QByteArray(), QObject* parent = nullptr);
    ~XSettingsReduceMotion() override;

    bool isConnected() const { return m_display != nullptr; }
    bool hasManager() const { return m_owner != 0; }

private:
    void findManager();
    void readSettings();
    void readEvents();

    Display* m_display = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    unsigned long m_selection = 0;
    unsigned long m_settings = 0;
    unsigned long m_manager = 0;
    unsigned long m_owner = 0;
};
