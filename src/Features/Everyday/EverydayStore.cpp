/*
 * Holds the latest data for the everyday views and tells them when it is replaced. The data
 * setters store first and emit changed() last, without comparing old and new, so listeners find
 * all fields of an update in place. Requests go the other way, through callbacks that do nothing
 * until they are set.
 */
#include "Features/Everyday/EverydayStore.h"

EverydayStore::EverydayStore(EverydayAccess agendaAccess, EverydayAccess contactsAccess, QObject* parent)
    : QObject(parent)
    , m_agendaAccess(agendaAccess)
    , m_contactsAccess(contactsAccess)
{
}

void EverydayStore::setAgenda(
    const QList<AgendaEvent>& events, const QList<std::optional<QString>>& allDay, bool hadAny, bool failed)
{
    m_agenda = events;
    m_allDayTitles = allDay;
    m_hadEventsToday = hadAny;
    m_agendaFailed = failed;
    Q_EMIT changed();
}

void EverydayStore::setAgendaAccess(EverydayAccess access)
{
    m_agendaAccess = access;
    Q_EMIT changed();
}

void EverydayStore::setForecast(const HourlyForecast& forecast)
{
    m_forecast = forecast;
    Q_EMIT changed();
}

void EverydayStore::setBirthdays(const QList<BirthdayEntry>& entries, bool failed)
{
    m_birthdays = entries;
    // Set on failure too: it means that an answer has arrived, while m_birthdaysFailed tells how
    // it went.
    m_birthdaysLoaded = true;
    m_birthdaysFailed = failed;
    Q_EMIT changed();
}

void EverydayStore::setContactsAccess(EverydayAccess access)
{
    m_contactsAccess = access;
    Q_EMIT changed();
}

void EverydayStore::setAccessRequests(std::function<void()> calendar, std::function<void()> contacts)
{
    // Replacing the callbacks emits no changed(), as no shown data is affected.
    m_requestCalendar = std::move(calendar);
    m_requestContacts = std::move(contacts);
}

void EverydayStore::setSettingsOpener(std::function<bool(const QString& link)> open)
{
    m_openSettings = std::move(open);
}

void EverydayStore::requestCalendarAccess() const
{
    if (m_requestCalendar)
        m_requestCalendar();
}

void EverydayStore::requestContactsAccess() const
{
    if (m_requestContacts)
        m_requestContacts();
}

bool EverydayStore::openSettingsLink(const QString& link) const
{
    // Gives false without an opener; calling an empty std::function would throw.
    return m_openSettings && m_openSettings(link);
}
