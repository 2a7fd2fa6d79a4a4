/*
 * Mirrors the permission backends into flags and turns a request into a system prompt or a
 * settings page, depending on the status held at that moment. A refused permission goes straight
 * to its page, since asking again would not change it here. A first request announces itself, asks
 * the backend and schedules a later check that opens the page if the status is still undetermined.
 * Location results come in through statusUpdated, while the other flags are set inside refresh().
 */
#include "State/PermissionsManager.h"

#include "Platform/AccessibilityPermissionBackend.h"
#include "Platform/CalendarFilesPermissionBackend.h"
#include "Platform/Defaults.h"
#include "Platform/DesktopSettingsPages.h"
#include "Platform/LocationPermissionBackend.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PermissionBackends.h"
#include "Platform/Scheduler.h"
#include "Platform/SystemSettingsLinks.h"

#include <QPointer>

namespace {

// After a request the system may take a moment to record the answer.
constexpr int settleDelayMs = 600;
// A first request with no answer by then leads to the settings page.
constexpr int promptGraceMs = 1500;

// An undetermined status is not a refusal: it can still be asked for, so callers treat it
// separately.
bool isRefused(AuthorizationStatus status)
{
    return status == AuthorizationStatus::restricted || status == AuthorizationStatus::denied;
}

} // namespace

PermissionsManager::PermissionsManager(AccessibilityPermissionBackend& accessibility,
    LocationPermissionBackend& location, CalendarPermissionBackend& calendars, SystemSettingsLinks& links,
    Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_accessibility(accessibility)
    , m_location(location)
    , m_calendars(calendars)
    , m_links(links)
    , m_scheduler(scheduler)
{
    // Connected before the first refresh(), so an answer that arrives during that call already
    // reaches its flag.
    connect(&m_location, &LocationPermissionBackend::statusUpdated, this, &PermissionsManager::takeLocationAnswer);
    refresh();
}

PermissionsManager::~PermissionsManager() = default;

void PermissionsManager::setFlag(bool& flag, bool value, void (PermissionsManager::*signal)())
{
    // The flag is stored before the signal, so a slot that reads the property sees the new value.
    flag = value;
    Q_EMIT(this->*signal)();
}

bool PermissionsManager::locationServiceMissing() const
{
    return m_location.serviceMissing();
}

void PermissionsManager::refresh()
{
    setFlag(m_accessibilityGranted, m_accessibility.isTrusted(), &PermissionsManager::accessibilityGrantedChanged);
    // This sets no flag here; m_locationGranted changes in takeLocationAnswer() once the backend
    // signals.
    m_location.refreshStatus();
    setFlag(m_calendarGranted,
        m_calendars.status(CalendarPermissionBackend::Entity::events) == AuthorizationStatus::granted,
        &PermissionsManager::calendarGrantedChanged);
    setFlag(m_remindersGranted,
        m_calendars.status(CalendarPermissionBackend::Entity::reminders) == AuthorizationStatus::granted,
        &PermissionsManager::remindersGrantedChanged);
}

void PermissionsManager::takeLocationAnswer()
{
    setFlag(m_locationGranted, m_location.status() == AuthorizationStatus::granted,
        &PermissionsManager::locationGrantedChanged);
}

void PermissionsManager::requestAccessibility()
{
    setFlag(m_accessibilityGranted, m_accessibility.isTrusted(), &PermissionsManager::accessibilityGrantedChanged);
}

void PermissionsManager::after(int milliseconds, std::function<void()> callback)
{
    // Finished handles are dropped on each new call, so the list does not grow with every request.
    std::erase_if(m_pending, [](const std::unique_ptr<TimerHandle>& handle) { return !handle->isActive(); });
    // The handles die with the manager, which cancels what is still pending.
    m_pending.push_back(m_scheduler.singleShot(std::chrono::milliseconds(milliseconds), std::move(callback)));
}

void PermissionsManager::requestLocation()
{
    if (isRefused(m_location.status())) {
        m_links.open(SystemSettingsLinks::location);
    } else if (m_location.status() != AuthorizationStatus::notDetermined) {
        // The question was already settled without a refusal, so there is no activation signal and
        // no fallback to the settings page.
        m_location.requestWhenInUseAuthorization();
        // The status is read again because the request above may have changed it; a position is
        // asked for only once access is granted.
        if (m_location.status() == AuthorizationStatus::granted)
            m_location.requestLocation();
    } else {
        Q_EMIT activationRequested();
        m_location.requestWhenInUseAuthorization();
        if (m_location.status() == AuthorizationStatus::granted)
            m_location.requestLocation();
        // The status checked after this refresh() may still be the one known before it, because
        // the service can answer later than the call returns.
        after(promptGraceMs, [this] {
            refresh();
            if (m_location.status() == AuthorizationStatus::notDetermined)
                m_links.open(SystemSettingsLinks::location);
        });
    }
    // Scheduled in every branch. After a first request this refresh is due at 600 ms, ahead of the
    // settings check at 1500 ms.
    after(settleDelayMs, [this] { refresh(); });
}

void PermissionsManager::requestCalendar()
{
    requestCalendarEntity(CalendarPermissionBackend::Entity::events, SystemSettingsLinks::calendars);
}

void PermissionsManager::requestReminders()
{
    requestCalendarEntity(CalendarPermissionBackend::Entity::reminders, SystemSettingsLinks::reminders);
}

void PermissionsManager::requestCalendarEntity(CalendarPermissionBackend::Entity entity, const QString& link)
{
    const AuthorizationStatus status = m_calendars.status(entity);
    if (isRefused(status)) {
        m_links.open(link);
        return;
    }
    // Access is already settled and not refused, so re-reading the flags is enough and no prompt
    // is raised.
    if (status != AuthorizationStatus::notDetermined) {
        refresh();
        return;
    }
    Q_EMIT activationRequested();
    // The backend keeps this callback, and unlike the timers it is not cancelled with the manager.
    // The guarded pointer turns a late answer into a no-op.
    QPointer<PermissionsManager> self(this);
    // The answer's own value is ignored; refresh() reads the status from the backend, so the flags
    // have a single source.
    m_calendars.requestAccess(entity, [self](bool) {
        if (self)
            self->refresh();
    });
    after(promptGraceMs, [this, entity, link] {
        refresh();
        if (m_calendars.status(entity) == AuthorizationStatus::notDetermined)
            m_links.open(link);
    });
}

void PermissionsManager::open(const QString& link)
{
    m_links.open(link);
}
