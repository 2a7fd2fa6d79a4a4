/*
 * Keeps the running countdowns in end order and announces each one that comes to its end. A change
 * sorts and signals the list, writes it to the settings and arms a single shot for the earliest
 * end. When that shot fires, finishDue takes out what has ended, announces it and arms the next.
 * Ends are wall-clock moments, so a wake from sleep runs the same pass, once startOnce has loaded
 * the saved list.
 */
#include "Features/Media/TimersStore.h"

#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "Platform/Sound.h"
#include "Platform/WakeNotifier.h"
#include "State/NotchToast.h"

#include <algorithm>

namespace {

// A timer that ended this long before launch is still worth a word.
constexpr qint64 kLateAnnounceMs = 600 * 1000;
// The armed timer never fires sooner than this.
constexpr qint64 kMinimumDelayMs = 50;
// Ends this close together finish in one pass.
constexpr qint64 kDueSlackMs = 200;
// An end found passed by more than this was missed (the machine slept
// through it), not reached on time.
constexpr qint64 kMissedAfterMs = 5000;

} // namespace

const QList<int>& TimersStore::presets()
{
    static const QList<int> minutes {1, 3, 5, 10, 25};
    return minutes;
}

TimersStore::TimersStore(Defaults& defaults, Clock& clock, Scheduler& scheduler, WakeNotifier& wake, Sound& sound,
    std::function<void()> refreshLayout, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_sound(sound)
    , m_refreshLayout(std::move(refreshLayout))
{
    connect(&wake, &WakeNotifier::didWake, this, [this] {
        if (m_started)
            finishDue();
    });
}

TimersStore::~TimersStore() = default;

void TimersStore::start(int minutes)
{
    if (m_timers.size() >= maxTimers)
        return;
    // Read before the append, because the layouts are asked again only when the list turns from
    // empty to non-empty.
    const bool wasEmpty = m_timers.isEmpty();
    const double seconds = minutes * 60.0;
    m_timers.append(QuickTimer {QUuid::createUuid(), seconds, m_clock.now().addMSecs(qint64(seconds * 1000))});
    sortAndPublish();
    save();
    reschedule();
    if (wasEmpty && m_refreshLayout)
        m_refreshLayout();
}

void TimersStore::addMinute(const QUuid& id)
{
    const auto found
        = std::find_if(m_timers.begin(), m_timers.end(), [&](const QuickTimer& timer) { return timer.id == id; });
    if (found == m_timers.end())
        return;
    // Length and end grow together so the ring stays in proportion: a 300 s timer with 60 s left
    // goes from 60/300 to 120/360.
    found->duration += 60;
    found->endDate = found->endDate.addSecs(60);
    // The later end may move this timer behind others, so found must not be used after the sort.
    sortAndPublish();
    save();
    reschedule();
}

void TimersStore::cancel(const QUuid& id)
{
    const bool removed = m_timers.removeIf([&](const QuickTimer& timer) { return timer.id == id; }) > 0;
    if (removed)
        Q_EMIT timersChanged();
    save();
    reschedule();
    if (removed && m_timers.isEmpty() && m_refreshLayout)
        m_refreshLayout();
}

void TimersStore::startOnce()
{
    if (m_started)
        return;
    m_started = true;
    load();
    reschedule();
}

void TimersStore::load()
{
    const std::optional<QByteArray> stored = storageRow.stored(m_defaults);
    if (!stored)
        return;
    const QList<QuickTimer> decoded = QuickTimer::decode(*stored);
    const QDateTime now = m_clock.now();
    QList<QuickTimer> running;
    for (const QuickTimer& timer : decoded) {
        // Negative while the end is still ahead. A timer that ended 4 minutes ago gives 240000 and
        // is announced; one that ended 15 minutes ago is dropped without a word.
        const qint64 sinceEnd = timer.endDate.msecsTo(now);
        if (sinceEnd < 0)
            running.append(timer);
        else if (sinceEnd < kLateAnnounceMs)
            announce(timer, Ending::whileClosed);
    }
    std::stable_sort(
        running.begin(), running.end(), [](const QuickTimer& a, const QuickTimer& b) { return a.endDate < b.endDate; });
    // Cut after the sort, so the timers kept are those that end first.
    if (running.size() > maxTimers)
        running.resize(maxTimers);
    m_timers = running;
    Q_EMIT timersChanged();
    // Writes the shortened list back, or the next launch could announce the same ended timers
    // again.
    save();
}

void TimersStore::save()
{
    if (m_timers.isEmpty())
        storageRow.clear(m_defaults);
    else
        storageRow.write(m_defaults, QuickTimer::encode(m_timers));
}

void TimersStore::reschedule()
{
    m_wake.reset();
    if (m_timers.isEmpty())
        return;
    // The first timer ends soonest only because the list is sorted. An end already passed gives a
    // negative wait, which is raised to the minimum delay.
    const qint64 untilEnd = m_clock.now().msecsTo(m_timers.first().endDate);
    m_wake = m_scheduler.singleShot(
        std::chrono::milliseconds(std::max(untilEnd, kMinimumDelayMs)), [this] { finishDue(); });
}

void TimersStore::finishDue()
{
    const QDateTime now = m_clock.now();
    const QDateTime dueBy = now.addMSecs(kDueSlackMs);
    QList<QuickTimer> due;
    for (const QuickTimer& timer : std::as_const(m_timers)) {
        if (timer.endDate <= dueBy)
            due.append(timer);
    }
    // A wake can come with nothing due; the wait is then measured afresh from the current time.
    if (due.isEmpty()) {
        reschedule();
        return;
    }
    // Taken out before the signal, so listeners already see the list without the ended timers.
    m_timers.removeIf([&](const QuickTimer& timer) {
        return std::any_of(due.begin(), due.end(), [&](const QuickTimer& d) { return d.id == timer.id; });
    });
    Q_EMIT timersChanged();
    // 3 s late still counts as on time, 40 s late as slept through. An end up to 200 ms ahead
    // gives a negative number and is on time too.
    for (const QuickTimer& timer : std::as_const(due))
        announce(timer, timer.endDate.msecsTo(now) > kMissedAfterMs ? Ending::whileAsleep : Ending::onTime);
    save();
    reschedule();
    if (m_timers.isEmpty() && m_refreshLayout)
        m_refreshLayout();
}

void TimersStore::announce(const QuickTimer& timer, Ending ending)
{
    QString detail = QStringLiteral("Your ") + timer.label();
    switch (ending) {
    case Ending::onTime:
        detail += QStringLiteral(" timer is done");
        break;
    case Ending::whileClosed:
        detail += QStringLiteral(" timer finished while Kivo was closed");
        break;
    case Ending::whileAsleep:
        detail += QStringLiteral(" timer ended while the computer slept");
        break;
    }
    NotchToast::post(QStringLiteral("timer"), QStringLiteral("Time's up"), detail, QStringLiteral("orange"));
    if (ending == Ending::onTime)
        m_sound.play(QStringLiteral("Glass"), 0.55);
}

void TimersStore::sortAndPublish()
{
    std::stable_sort(m_timers.begin(), m_timers.end(),
        [](const QuickTimer& a, const QuickTimer& b) { return a.endDate < b.endDate; });
    Q_EMIT timersChanged();
}
