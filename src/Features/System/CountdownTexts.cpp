/*
 * Writes the reminder lines and the countdown chips from model data and a given time. For
 * countdowns, shownCountdowns() filters and sorts, countdownChips() cuts the result to the limit,
 * and countdownText() words the events that remain. The effective date of an event depends on the
 * time passed in, so filter and wording must get the same now, as countdownChips() does.
 */
#include "Features/System/CountdownTexts.h"

#include "Ui/Framing/InlineSeparator.h"

#include <algorithm>

namespace {

constexpr qint64 kGraceSeconds = 86400;

} // namespace

QString CountdownTexts::remindersHeadline(const RemindersSummary& reminders)
{
    if (reminders.dueToday == 0 && reminders.overdue == 0)
        return QStringLiteral("Nothing due today \u00B7 clear runway");
    QStringList parts;
    // A zero count adds no part: none due and two overdue reads "2 overdue", without a separator.
    if (reminders.dueToday > 0)
        parts.append(QString::number(reminders.dueToday) + QStringLiteral(" due today"));
    if (reminders.overdue > 0)
        parts.append(QString::number(reminders.overdue) + QStringLiteral(" overdue"));
    return InlineSeparator::join(parts);
}

QList<CalmLine::Content> CountdownTexts::remindersLines(const RemindersSummary& reminders)
{
    // Without this test a summary that was not sampled yet would read as nothing due.
    if (!reminders.updated)
        return {};
    QList<CalmLine::Content> lines {{remindersHeadline(reminders), QStringLiteral("checklist"), std::nullopt}};
    for (const QString& title : reminders.topTitles)
        lines.append({title, QStringLiteral("circle"), std::nullopt});
    return lines;
}

QString CountdownTexts::countdownText(const CountdownEvent& event, const QDateTime& now)
{
    const QString& title = event.title;
    const QDateTime effective = event.effectiveDate(now);
    // Without a date there is nothing to count; "0 days" would be a guess.
    if (!effective.isValid() || !now.isValid())
        return title + InlineSeparator::text() + QStringLiteral("done");
    // Counts calendar days, not spans of 24 hours: at 23:00, an event at 01:00 is one day away and
    // reads "tomorrow".
    const qint64 days = now.toLocalTime().date().daysTo(effective.toLocalTime().date());
    if (days < 0)
        return title + InlineSeparator::text() + QStringLiteral("done");
    if (days == 1)
        return title + InlineSeparator::text() + QStringLiteral("tomorrow");
    if (days > 1)
        return title + InlineSeparator::text() + QString::number(days) + QStringLiteral(" days");

    // From here on the event falls on today's local date, so the clock time decides.
    const qint64 seconds = now.secsTo(effective);
    if (seconds < -60) {
        return title + InlineSeparator::text()
            + (event.recurrence == CountdownRecurrence::none ? QStringLiteral("done") : QStringLiteral("today!"));
    }
    // Covers 60 seconds before now up to 59 seconds after it.
    if (seconds < 60)
        return title + InlineSeparator::text() + QStringLiteral("now");
    // Adding 30 rounds to the nearest minute: 90 seconds give 120 / 60 = 2, so "in 2m".
    if (seconds < 3600)
        return title + InlineSeparator::text() + QStringLiteral("in ") + QString::number((seconds + 30) / 60)
            + QLatin1Char('m');
    // Hours are rounded down: 7199 seconds still read "in 1h".
    return title + InlineSeparator::text() + QStringLiteral("in ") + QString::number(seconds / 3600) + QLatin1Char('h');
}

QList<CountdownEvent> CountdownTexts::shownCountdowns(const QList<CountdownEvent>& events, const QDateTime& now)
{
    struct Entry {
        CountdownEvent event;
        QDateTime effective;
    };
    // A past event stays for 24 hours, so one from yesterday can still be listed and reads "done".
    // An event exactly 86400 seconds old is dropped.
    const QDateTime cutoff = now.addSecs(-kGraceSeconds);
    QList<Entry> entries;
    for (const CountdownEvent& event : events) {
        // Kept beside the event so that sorting does not work the date out again for each
        // comparison.
        const QDateTime effective = event.effectiveDate(now);
        if (effective.isValid() && effective > cutoff)
            entries.append({event, effective});
    }
    std::stable_sort(
        entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.effective < b.effective; });
    QList<CountdownEvent> shown;
    shown.reserve(entries.size());
    for (const Entry& entry : entries)
        shown.append(entry.event);
    return shown;
}

QList<ChipGrid::Item> CountdownTexts::countdownChips(const QList<CountdownEvent>& events, const QDateTime& now)
{
    QList<ChipGrid::Item> chips;
    const QList<CountdownEvent> shown = shownCountdowns(events, now);
    // The limit applies after sorting, so the six earliest events are the ones kept.
    for (qsizetype i = 0; i < shown.size() && i < kCountdownChips; ++i)
        chips.append({QStringLiteral("calendar.badge.clock"), countdownText(shown.at(i), now)});
    return chips;
}
