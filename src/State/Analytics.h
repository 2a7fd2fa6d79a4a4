#pragma once

#include "Platform/AnalyticsClient.h"
#include "State/Setting.h"

#include <QObject>
#include <QString>
#include <functional>

class Clock;
class Defaults;
class WakeNotifier;

// The one gate every usage event passes. Events are sent only while the
// user's usage-statistics switch is not off and the client has been started;
// otherwise they are dropped on the spot, never kept for later. Besides the
// gate it sends the lifecycle events: the first install and one
// "daily_active" per calendar day.
class Analytics : public QObject
{
    Q_OBJECT
public:
    static inline const QString enabledKey = QStringLiteral("zelt.analytics.enabled");
    // On unless the user turned it off; only a stored boolean counts.
    static inline const Setting<bool> enabled {enabledKey, true};
    static inline const QString lastActiveDayKey = QStringLiteral("zelt.analytics.lastActiveDay");
    static inline const QString installTrackedKey = QStringLiteral("zelt.analytics.installTracked");

    // petEnabled answers whether the desktop pet is on (for "daily_active");
    // without one the stored pet switch ("zelt.pet.enabled") is read from defaults.
    Analytics(Defaults& defaults, AnalyticsClient& client, Clock& clock, WakeNotifier& wake,
        std::function<bool()> petEnabled = {}, QObject* parent = nullptr);

    // The stored switch when it is a Bool; true when absent or of any other type.
    bool isEnabled() const;
    // Stores the choice; start() is still the caller's, once it is on.
    void setEnabled(bool on);
    bool isStarted() const { return m_started; }

    // Starts the client once, when enabled; later calls only matter while it
    // has not started yet.
    void start();
    // The gate: hands the event to the client when enabled and started.
    void track(const QString& name, const AnalyticsClient::Properties& properties = {});
    // Sends "daily_active" at most once per local calendar day.
    void trackDailyActive();
    // Marks the first launch; sends "app_installed" when that launch comes
    // before onboarding.
    void trackInstallIfNeeded(bool onboarded);

    // The key that identifies this app to the analytics service.
    static QString appKey();

private:
    QString today() const;

    Defaults& m_defaults;
    AnalyticsClient& m_client;
    Clock& m_clock;
    WakeNotifier& m_wake;
    std::function<bool()> m_petEnabled;
    bool m_started = false;
};
