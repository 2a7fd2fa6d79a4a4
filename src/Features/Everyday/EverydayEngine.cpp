/*
 * Runs the refresh cycle behind the agenda, birthdays and hourly widgets: clock ticks, file
 * changes, a wake or changed preferences lead to a refresh, whose answer is written into the
 * store. tick() is the periodic path and decides by age, while preferencesChanged() reacts to
 * newly placed widgets and raises the first access prompts. Each load takes a new request number,
 * and its completion compares that with the last number applied. start() connects the triggers,
 * and since no load has been stamped yet, its first tick finds the placed widgets due at once.
 */
#include "Features/Everyday/EverydayEngine.h"

#include "Core/NotificationNames.h"
#include "Features/Everyday/AgendaLoader.h"
#include "Features/Everyday/BirthdayLoader.h"
#include "Features/Everyday/EverydaySettings.h"
#include "Features/Everyday/EverydayStore.h"
#include "Features/Everyday/EverydayUI.h"
#include "Platform/CalendarPermissionBackend.h"
#include "Platform/CalendarSource.h"
#include "Platform/Clock.h"
#include "Platform/Coalescer.h"
#include "Platform/ContactsSource.h"
#include "Platform/FolderWatcher.h"
#include "Platform/LocationProvider.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Scheduler.h"
#include "Platform/WakeNotifier.h"
#include "Sampling/LocationManager.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

#include <QCoreApplication>
#include <QPointer>
#include <cmath>

namespace {

// A widget of another kind never enters m_enabled, so placing or removing it causes no work here.
const std::vector<WidgetKind>& watched()
{
    static const std::vector<WidgetKind> kinds {WidgetKind::agenda, WidgetKind::hourly, WidgetKind::birthdays};
    return kinds;
}

} // namespace

EverydayEngine::EverydayEngine(const Services& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_alive(std::make_shared<bool>(true))
{
    m_lastDay = dayStart(m_services.clock.now());
    // With a single thread the contact reads queue up and run in the order they were asked for.
    m_pool.setMaxThreadCount(1);
}

EverydayEngine::~EverydayEngine()
{
    *m_alive = false;
    // The flag is cleared first so that an answer already queued for the main thread is dropped.
    // The wait is needed because a running read holds a plain pointer to the contacts source.
    waitForLoads();
}

// Covers only the reading itself: the store is updated by a queued call, which still needs the
// event loop to run afterwards.
void EverydayEngine::waitForLoads()
{
    m_pool.waitForDone();
}

// startOfDay() gives the first moment that exists on the local date, which is not 00:00 where a
// clock change skips midnight. tick() compares these values to notice a new day.
QDateTime EverydayEngine::dayStart(const QDateTime& moment) const
{
    return moment.toLocalTime().date().startOfDay();
}

QSet<WidgetKind> EverydayEngine::currentlyEnabled() const
{
    QSet<WidgetKind> kinds;
    for (const WidgetKind kind : watched()) {
        if (m_services.prefs.placement(kind) != WidgetPlacement::off)
            kinds.insert(kind);
    }
    return kinds;
}

void EverydayEngine::start()
{
    if (m_started)
        return;
    m_started = true;
    // Filled before the subscriptions, so that widgets already placed do not count as added in
    // preferencesChanged(), which would raise an access prompt at launch.
    m_enabled = currentlyEnabled();

    connect(&m_services.state, &AppState::nowChanged, this, [this] { tick(m_services.state.now()); });
    m_services.center.observe(
        NotificationNames::zeltPreferencesChanged, this, [this](const Notification&) { preferencesChanged(); });
    connect(&m_services.settings, &EverydaySettings::changed, this, [this](const QString& key) {
        if (key == EverydaySettings::calendarTitles.key)
            preferencesChanged();
    });

    // Calendar files: reload at once, a burst of file events counting once.
    m_calendarChange = new Coalescer([this] { calendarChanged(); }, this);
    m_calendarWatcher = new FolderWatcher(m_services.calendarSources, this);
    connect(m_calendarWatcher, &FolderWatcher::changed, m_calendarChange, &Coalescer::trigger);

    connect(&m_services.contacts, &ContactsSource::contactsChanged, this, &EverydayEngine::contactsChanged);
    if (m_services.wake)
        connect(m_services.wake, &WakeNotifier::didWake, this, &EverydayEngine::wake);
    connect(&m_services.location.manager(), &LocationPermissionBackend::statusUpdated, this,
        &EverydayEngine::locationAuthorizationChanged);
    // A fix that replaces the time zone's city (or moves) brings the
    // forecast for where the computer really is, not after the old one ages.
    connect(&m_services.location, &LocationManager::coordinateChanged, this, [this] {
        if (m_enabled.contains(WidgetKind::hourly))
            refreshForecastIfNeeded(true);
    });

    tick(m_services.clock.now());
}

// Clearing the forecast attempt lifts only the 300 s retry limit; tick() still keeps a stored
// forecast younger than 1800 s. Birthdays keep their time, so they reload only when their own
// interval or a new day makes them due.
void EverydayEngine::wake()
{
    m_lastAgenda.reset();
    m_lastForecastAttempt.reset();
    tick(m_services.clock.now());
}

void EverydayEngine::calendarChanged()
{
    if (m_enabled.contains(WidgetKind::agenda))
        refreshAgenda();
}

void EverydayEngine::contactsChanged()
{
    // A burst of changes reloads once, 2 s after the last of them.
    m_contactsDebounce = m_services.scheduler.singleShot(std::chrono::milliseconds(kContactsDebounceMs), [this] {
        // Tested when the timer fires, because the widget may have been removed during the 2 s.
        if (m_enabled.contains(WidgetKind::birthdays))
            refreshBirthdays();
    });
}

void EverydayEngine::tick(const QDateTime& now)
{
    const QDateTime day = dayStart(now);
    // Compares for a difference rather than a later day, so a clock set back across midnight
    // counts too. The cleared times make the checks below load in this same tick.
    if (day != m_lastDay) {
        m_lastDay = day;
        m_lastAgenda.reset();
        m_lastBirthdays.reset();
    }
    // The comparison is strict: after a load at 10:00:00 a tick at 10:05:00 does nothing, and the
    // next one reloads. Without access no load time is set, so each tick reads the status again
    // and notices access granted elsewhere.
    if (m_enabled.contains(WidgetKind::agenda) && (!m_lastAgenda || m_lastAgenda->secsTo(now) > kAgendaInterval))
        refreshAgenda();
    if (m_enabled.contains(WidgetKind::birthdays)
        && (!m_lastBirthdays || m_lastBirthdays->secsTo(now) > kBirthdayInterval))
        refreshBirthdays();
    if (m_enabled.contains(WidgetKind::hourly)) {
        refreshForecastIfNeeded(false);
        // Runs even when the forecast is unchanged, since passing time alone brings a spell within
        // the horizon.
        checkRain(now);
    }
}

void EverydayEngine::preferencesChanged()
{
    const QSet<WidgetKind> now = currentlyEnabled();
    // Going from {agenda} to {agenda, hourly} leaves {hourly} here. A widget that was placed all
    // along is not in the set and causes no new prompt.
    QSet<WidgetKind> added = now;
    added.subtract(m_enabled);
    m_enabled = now;

    if (added.contains(WidgetKind::agenda)) {
        // Any decision already made, a refusal included, goes through refreshAgenda(), which
        // publishes it; only an open question prompts the user.
        if (m_services.calendarAccess.status(CalendarPermissionBackend::Entity::events)
            != AuthorizationStatus::notDetermined)
            refreshAgenda();
        else
            requestCalendar();
    } else if (m_enabled.contains(WidgetKind::agenda) && m_agendaTitles
        && *m_agendaTitles != m_services.settings.value(EverydaySettings::calendarTitles)) {
        // Titles switched off (or on): the agenda on show must follow now,
        // not at the next interval.
        refreshAgenda();
    }
    if (added.contains(WidgetKind::birthdays)) {
        if (m_services.contacts.status() != AuthorizationStatus::notDetermined)
            refreshBirthdays();
        else
            requestContacts();
    }
    if (added.contains(WidgetKind::hourly)) {
        LocationProvider& provider = m_services.location.manager();
        if (provider.status() == AuthorizationStatus::notDetermined) {
            // The answer comes later; locationAuthorizationChanged() takes it.
            m_awaitingLocationAnswer = true;
            // The flag has to be set before this call, in case the provider reports its answer
            // from inside it.
            provider.requestWhenInUseAuthorization();
            if (provider.status() == AuthorizationStatus::granted)
                provider.requestLocation();
        }
        m_lastForecastAttempt.reset();
        // Forced so that the new widget does not wait for an age limit. Without a coordinate
        // nothing is fetched yet, and the coordinateChanged handler brings the forecast later.
        refreshForecastIfNeeded(true);
    }
}

void EverydayEngine::locationAuthorizationChanged()
{
    // Status changes that do not answer this engine's own request are ignored; a status still
    // undecided leaves the flag set for the next signal.
    if (!m_awaitingLocationAnswer)
        return;
    const AuthorizationStatus status = m_services.location.manager().status();
    if (status == AuthorizationStatus::notDetermined)
        return;
    m_awaitingLocationAnswer = false;
    // The widget may have been removed while the question was open, and an existing fix needs no
    // new request.
    if (status == AuthorizationStatus::granted && m_enabled.contains(WidgetKind::hourly)
        && !m_services.location.hasFix())
        m_services.location.requestLocation();
}

void EverydayEngine::requestCalendar()
{
    // The answer can arrive after the engine is destroyed; the pointer then reads as null.
    QPointer<EverydayEngine> self(this);
    m_services.calendarAccess.requestAccess(CalendarPermissionBackend::Entity::events, [self](bool) {
        if (!self)
            return;
        // Only the status read now counts, not the answer's flag.
        self->m_services.store.setAgendaAccess(
            EverydayAccesses::from(self->m_services.calendarAccess.status(CalendarPermissionBackend::Entity::events)));
        self->refreshAgenda();
    });
}

void EverydayEngine::requestContacts()
{
    QPointer<EverydayEngine> self(this);
    m_services.contacts.requestAccess([self](bool) {
        if (!self)
            return;
        self->m_services.store.setContactsAccess(EverydayAccesses::from(self->m_services.contacts.status()));
        self->refreshBirthdays();
    });
}

void EverydayEngine::refreshAgenda()
{
    const EverydayAccess access
        = EverydayAccesses::from(m_services.calendarAccess.status(CalendarPermissionBackend::Entity::events));
    m_services.store.setAgendaAccess(access);
    if (access != EverydayAccess::granted)
        return;
    const QDateTime now = m_services.clock.now();
    // Stamped at the request, not at the answer, so ticks during a slow read do not start another.
    m_lastAgenda = now;
    const bool titles = m_services.settings.value(EverydaySettings::calendarTitles);
    // preferencesChanged() compares this with the setting. It stays unset until the first load
    // with access, so before that a switch of titles reloads nothing.
    m_agendaTitles = titles;
    // Once request 2 has been applied, answers to request 1 are dropped, while further answers to
    // request 2 still pass because the test below is "less than".
    const quint64 generation = ++m_agendaRequested;
    const auto [start, end] = AgendaLoader::dayRange(now);
    m_services.calendar.fetchEvents(start, end, this, [this, generation, titles, now](const CalendarFetch& fetch) {
        // A slow read answers more than once: what it has so far, then all.
        if (generation < m_agendaApplied)
            return;
        m_agendaApplied = generation;
        const AgendaLoader::Result result = AgendaLoader::load(fetch.events, titles, now);
        // A calendar left out for any reason (unreadable, not iCalendar,
        // refused as too costly, or still being read) must not make the day
        // look free.
        const bool failed = !fetch.unreadableFiles.isEmpty() || !fetch.invalidFiles.isEmpty()
            || !fetch.refusedFiles.isEmpty() || !fetch.pendingFiles.isEmpty();
        m_services.store.setAgenda(result.events, result.allDay, result.hadAny, failed);
    });
}

void EverydayEngine::refreshBirthdays()
{
    const EverydayAccess access = EverydayAccesses::from(m_services.contacts.status());
    m_services.store.setContactsAccess(access);
    if (access != EverydayAccess::granted)
        return;
    const QDateTime now = m_services.clock.now();
    m_lastBirthdays = now;
    const quint64 generation = ++m_birthdaysRequested;
    // Listed here on the main thread, so the worker gets its own copy and need not touch the
    // engine.
    const QStringList sources = m_services.contacts.sources();
    ContactsSource* contacts = &m_services.contacts;
    const std::shared_ptr<bool> alive = m_alive;
    QPointer<EverydayEngine> self(this);
    m_pool.start([contacts, sources, now, generation, alive, self] {
        const ContactsFetch fetch = contacts->read(sources);
        const QList<BirthdayEntry> entries = BirthdayLoader::load(fetch.contacts, now, kBirthdayWindow);
        const bool failed = fetch.failed();
        // Addressed to the application object, which outlives the engine, so the store is changed
        // on the main thread and not by the worker.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, alive, generation, entries, failed] {
                // An equal number is dropped here, unlike for the agenda, because each contacts
                // read answers once.
                if (!*alive || !self || generation <= self->m_birthdaysApplied)
                    return;
                self->m_birthdaysApplied = generation;
                self->m_services.store.setBirthdays(entries, failed);
            },
            Qt::QueuedConnection);
    });
}

void EverydayEngine::refreshForecastIfNeeded(bool force)
{
    // Returns before an attempt is stamped, so the retry limit does not delay the fetch once a
    // coordinate arrives.
    const std::optional<GeoCoordinate> coordinate = m_services.location.coordinate();
    if (!coordinate)
        return;
    const QDateTime now = m_services.clock.now();
    const std::optional<HourlyForecast>& stored = m_services.store.forecast();
    if (!force) {
        // A forecast fetched at 10:00:00 is kept through 10:29:59 and is due at 10:30:00. If that
        // attempt fails, the check below holds the next one back until 10:35:00.
        if (stored && stored->fetched.isValid() && stored->fetched.secsTo(now) < kForecastMaxAge)
            return;
        if (m_lastForecastAttempt && m_lastForecastAttempt->secsTo(now) < kForecastRetry)
            return;
    }
    m_lastForecastAttempt = now;
    if (!m_services.fetchForecast)
        return;
    const quint64 generation = ++m_forecastRequested;
    QPointer<EverydayEngine> self(this);
    m_services.fetchForecast(
        *coordinate, m_services.location.placeName(), [self, generation](const std::optional<HourlyForecast>& result) {
            // An empty result keeps the stored forecast and does not advance the applied number,
            // so an earlier request still in flight can succeed.
            if (!self || !result || generation <= self->m_forecastApplied)
                return;
            self->m_forecastApplied = generation;
            self->m_services.store.setForecast(*result);
            self->checkRain(self->m_services.clock.now());
        });
}

void EverydayEngine::checkRain(const QDateTime& now)
{
    const std::optional<HourlyForecast>& forecast = m_services.store.forecast();
    if (!forecast)
        return;
    const HourlyForecast::Note note = forecast->precipitationNote(now);
    if (note.kind != HourlyForecast::Note::Kind::startsIn || note.minutes > kRainHorizon)
        return;
    // Compares the starts of the spells, not the times of the toasts. After a 14:00 start was
    // announced, a forecast that moves it to 14:20 (1200 s) stays quiet and a start at 15:30 (5400
    // s) is announced; the absolute value covers a start moved earlier.
    if (m_lastRainToast && std::abs(m_lastRainToast->secsTo(note.start)) < kRainRepeat)
        return;
    m_lastRainToast = note.start;
    const QString at = EverydayUI::time(note.start, m_services.prefs.use24HourClock());
    const QString what = note.snow ? QStringLiteral("Snow") : QStringLiteral("Rain");
    const QString title = what + QStringLiteral(" in ") + QString::number(note.minutes) + QStringLiteral(" min");
    const QString detail = QStringLiteral("Starting around ") + at
        + (note.snow ? QStringLiteral(". Wrap up warm.") : QStringLiteral(". Maybe grab an umbrella."));
    if (m_services.postToast) {
        m_services.postToast(note.snow ? QStringLiteral("cloud.snow.fill") : QStringLiteral("cloud.rain.fill"), title,
            detail, QStringLiteral("#8DB8FF"));
    }
}
