#pragma once

#include "Platform/AuthorizationStatus.h"
#include "Platform/CalendarPermissionBackend.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class AccessibilityPermissionBackend;
class LocationPermissionBackend;
class Scheduler;
class SystemSettingsLinks;
class TimerHandle;

// Which of the four permissions the app holds (input monitoring, location,
// calendars, reminders), for the permission rows of the settings window and
// the first-run wizard. Nothing is stored: every flag is read from its source.
// The manager has no timer of its own; its users refresh it (the settings
// window when shown, the wizard once a second) and its requests refresh it a
// little later.
//
// The location service answers asynchronously: refresh() asks it again and
// locationGranted follows when the answer arrives. The other flags are read
// during refresh().
//
// Each assignment of a flag during a refresh emits its change signal, also
// when the value stays the same.
//
// Main thread only.
class PermissionsManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY accessibilityGrantedChanged)
    Q_PROPERTY(bool locationGranted READ locationGranted NOTIFY locationGrantedChanged)
    Q_PROPERTY(bool calendarGranted READ calendarGranted NOTIFY calendarGrantedChanged)
    Q_PROPERTY(bool remindersGranted READ remindersGranted NOTIFY remindersGrantedChanged)

public:
    // Runs refresh() before returning. The backends, links and scheduler must
    // outlive the manager.
    PermissionsManager(AccessibilityPermissionBackend& accessibility, LocationPermissionBackend& location,
        CalendarPermissionBackend& calendars, SystemSettingsLinks& links, Scheduler& scheduler,
        QObject* parent = nullptr);
    ~PermissionsManager() override;

    bool accessibilityGranted() const { return m_accessibilityGranted; }
    bool locationGranted() const { return m_locationGranted; }
    bool calendarGranted() const { return m_calendarGranted; }
    bool remindersGranted() const { return m_remindersGranted; }
    // Whether the location service's latest answer said it is not there at
    // all (follows locationGrantedChanged).
    bool locationServiceMissing() const;

    // Reads all four permissions again (location: asks again; see above).
    Q_INVOKABLE void refresh();
    // Input monitoring cannot be asked for: it only re-reads its flag. The
    // permission rows open the accessibility link themselves when it is off.
    Q_INVOKABLE void requestAccessibility();
    // Asks the location service; leads to the location settings page when
    // access was refused or nothing answered within 1.5 s of a first request.
    Q_INVOKABLE void requestLocation();
    Q_INVOKABLE void requestCalendar();
    Q_INVOKABLE void requestReminders();
    // Opens a settings link (SystemSettingsLinks); a text that is not a URL
    // does nothing.
    Q_INVOKABLE void open(const QString& link);

Q_SIGNALS:
    void accessibilityGrantedChanged();
    void locationGrantedChanged();
    void calendarGrantedChanged();
    void remindersGrantedChanged();
    // A request is about to ask the system: the window that made it should
    // come to the front so the answer is seen.
    void activationRequested();

private:
    void requestCalendarEntity(CalendarPermissionBackend::Entity entity, const QString& link);
    void after(int milliseconds, std::function<void()> callback);
    void setFlag(bool& flag, bool value, void (PermissionsManager::*signal)());
    void takeLocationAnswer();

    AccessibilityPermissionBackend& m_accessibility;
    LocationPermissionBackend& m_location;
    CalendarPermissionBackend& m_calendars;
    SystemSettingsLinks& m_links;
    Scheduler& m_scheduler;
    std::vector<std::unique_ptr<TimerHandle>> m_pending;

    bool m_accessibilityGranted = false;
    bool m_locationGranted = false;
    bool m_calendarGranted = false;
    bool m_remindersGranted = false;
};
