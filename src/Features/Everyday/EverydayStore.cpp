#include "Features/Everyday/EverydayStore.h"

#include "Platform/CalendarFilesPermissionBackend.h"
#include "Platform/Defaults.h"
#include "Platform/VCardContactsSource.h"

EverydayStore::EverydayStore(EverydayAccess agendaAccess, EverydayAccess contactsAccess, QObject* parent)
    : QObject(parent)
    , m_agendaAccess(agendaAccess)
    , m_contactsAccess(contactsAccess)
{
}

EverydayStore& EverydayStore::shared()
{
    // Never destroyed: widgets may still read it while the app shuts down.
    static EverydayStore* store = [] {
        Defaults& defaults = Defaults::standard();
        CalendarFilesPermissionBackend calendars(defaults);
        return new EverydayStore(EverydayAccesses::from(calendars.status(CalendarPermissionBackend::Entity::events)),
            EverydayAccesses::from(VCardContactsSource::statusOfSources(VCardContactsSource::sourcesFor(defaults))));
    }();
    return *store;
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
    m_birthdaysLoaded = true;
    m_birthdaysFailed = failed;
    Q_EMIT changed();
}

void EverydayStore::setContactsAccess(EverydayAccess access)
{
    m_contactsAccess = access;
    Q_EMIT changed();
}
