#pragma once

#include "Platform/FocusModeSource.h"

#include <QDBusConnection>

// Do-not-disturb from the session's own services, first answer wins:
//  1. the notification server's "Inhibited" property
//     (org.freedesktop.Notifications; Plasma and others): true is on;
//  2. GNOME's "show-banners" setting of org.gnome.desktop.notifications, read
//     through the settings portal: false is on;
//  3. neither answers: unknown.
// Asked on a worker thread; a reply older than the last one applied is dropped.
class NotificationsFocusModeSource : public FocusModeSource
{
    Q_OBJECT
public:
    static inline const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");

    explicit NotificationsFocusModeSource(const QDBusConnection& connection, QObject* parent = nullptr);

    FocusState state() const override { return m_state; }
    void refresh() override;

    // Blocking: the answer as described above.
    static FocusState query(const QDBusConnection& connection, int timeoutMs = 3000);

private Q_SLOTS:
    void onSignal();

private:
    void apply(quint64 generation, FocusState state);

    QDBusConnection m_connection;
    FocusState m_state = FocusState::unknown;
    quint64 m_requested = 0;
    quint64 m_applied = 0;
    bool m_inFlight = false;
    bool m_again = false;
};
