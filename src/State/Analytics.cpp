#include "State/Analytics.h"

#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/WakeNotifier.h"
#include "State/PreferencesStore.h"

namespace {

const QString kPetEnabledKey = QStringLiteral("zelt.pet.enabled");

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

Analytics::Analytics(Defaults& defaults, AnalyticsClient& client, Clock& clock, WakeNotifier& wake,
    std::function<bool()> petEnabled, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_client(client)
    , m_clock(clock)
    , m_wake(wake)
    , m_petEnabled(std::move(petEnabled))
{
    if (!m_petEnabled) {
        // The pet switch is a plain Bool in defaults, written the moment it
        // changes, so reading it here gives what the preferences hold.
        m_petEnabled = [this] { return m_defaults.boolValue(kPetEnabledKey).value_or(false); };
    }
}

QString Analytics::appKey()
{
    // Assembled at run time rather than kept as one literal in the binary.
    return QStringLiteral("kivo") + QLatin1Char('-') + QStringLiteral("linux") + QLatin1Char('-')
        + QStringLiteral("desk");
}

bool Analytics::isEnabled() const
{
    return enabled.read(m_defaults);
}

void Analytics::setEnabled(bool on)
{
    enabled.write(m_defaults, on);
}

void Analytics::start()
{
    if (!isEnabled() || m_started)
        return;
    m_started = true;
    m_client.initialize(appKey());
    connect(&m_wake, &WakeNotifier::didWake, this, &Analytics::trackDailyActive);
}

void Analytics::track(const QString& name, const AnalyticsClient::Properties& properties)
{
    if (isEnabled() && m_started)
        m_client.trackEvent(name, properties);
}

QString Analytics::today() const
{
    return m_clock.now().toLocalTime().date().toString(Qt::ISODate);
}

void Analytics::trackDailyActive()
{
    const QString day = today();
    if (m_defaults.stringValue(lastActiveDayKey) == day)
        return;
    // A day on which nothing could be sent is not recorded, so switching
    // statistics on later that day still counts it.
    if (!isEnabled() || !m_started)
        return;
    m_defaults.setString(lastActiveDayKey, day);
    track(QStringLiteral("daily_active"), {{QStringLiteral("pet_enabled"), yesNo(m_petEnabled())}});
}

void Analytics::trackInstallIfNeeded(bool onboarded)
{
    if (m_defaults.boolValue(installTrackedKey).value_or(false))
        return;
    m_defaults.setBool(installTrackedKey, true);
    if (onboarded)
        return;
    track(QStringLiteral("app_installed"));
}
