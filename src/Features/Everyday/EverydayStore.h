#pragma once

#include "Features/Everyday/AgendaEvent.h"
#include "Features/Everyday/BirthdayEntry.h"
#include "Features/Everyday/EverydayAccess.h"
#include "Models/HourlyForecast.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

// What the agenda, birthdays and hourly widgets show: today's events, the
// coming birthdays, the hourly forecast, and the calendar and contacts access.
// The everyday engine is its only writer; the widgets read it and redraw on
// changed(). A list is never emptied by a failed or refused load: it keeps
// its last value until the next successful load replaces it, and the failed
// flags say that the last read of a source went wrong.
//
// Main thread only.
class EverydayStore : public QObject
{
    Q_OBJECT
public:
    EverydayStore(EverydayAccess agendaAccess, EverydayAccess contactsAccess, QObject* parent = nullptr);

    const QList<AgendaEvent>& agenda() const { return m_agenda; }
    const QList<std::optional<QString>>& allDayTitles() const { return m_allDayTitles; }
    bool hadEventsToday() const { return m_hadEventsToday; }
    EverydayAccess agendaAccess() const { return m_agendaAccess; }
    // Some calendar file could not be read at the last load.
    bool agendaFailed() const { return m_agendaFailed; }
    const std::optional<HourlyForecast>& forecast() const { return m_forecast; }
    const QList<BirthdayEntry>& birthdays() const { return m_birthdays; }
    bool birthdaysLoaded() const { return m_birthdaysLoaded; }
    EverydayAccess contactsAccess() const { return m_contactsAccess; }
    // Some contacts file could not be read at the last load.
    bool birthdaysFailed() const { return m_birthdaysFailed; }

    // The engine's writes; each announces changed() even when nothing differs.
    void setAgenda(
        const QList<AgendaEvent>& events, const QList<std::optional<QString>>& allDay, bool hadAny, bool failed);
    void setAgendaAccess(EverydayAccess access);
    void setForecast(const HourlyForecast& forecast);
    void setBirthdays(const QList<BirthdayEntry>& entries, bool failed);
    void setContactsAccess(EverydayAccess access);

    // What the widgets' buttons ask for: calendar or contacts access (the
    // engine answers once it runs; before, a click does nothing) and a
    // settings page by its link.
    void setAccessRequests(std::function<void()> calendar, std::function<void()> contacts);
    void setSettingsOpener(std::function<bool(const QString& link)> open);
    void requestCalendarAccess() const;
    void requestContactsAccess() const;
    // False when no opener is set or it could not open the link.
    bool openSettingsLink(const QString& link) const;

Q_SIGNALS:
    void changed();

private:
    QList<AgendaEvent> m_agenda;
    QList<std::optional<QString>> m_allDayTitles;
    bool m_hadEventsToday = false;
    EverydayAccess m_agendaAccess;
    bool m_agendaFailed = false;
    std::optional<HourlyForecast> m_forecast;
    QList<BirthdayEntry> m_birthdays;
    bool m_birthdaysLoaded = false;
    EverydayAccess m_contactsAccess;
    bool m_birthdaysFailed = false;
    std::function<void()> m_requestCalendar;
    std::function<void()> m_requestContacts;
    std::function<bool(const QString&)> m_openSettings;
};
