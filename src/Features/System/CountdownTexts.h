#pragma once

#include "Models/CountdownEvent.h"
#include "Models/RemindersSummary.h"
#include "Ui/CalmLine.h"
#include "Ui/ChipGrid.h"

#include <QDateTime>
#include <QList>

// What the reminders and countdowns widgets show, from the model alone. All
// date arithmetic is in local time against the minute clock `now`.
namespace CountdownTexts {

// "Nothing due today · clear runway", else "3 due today · 1 overdue".
QString remindersHeadline(const RemindersSummary& reminders);
// The headline line, then one line per picked title. Empty before the
// first sample, which means the widget shows nothing.
QList<CalmLine::Content> remindersLines(const RemindersSummary& reminders);

// "T · done", "T · tomorrow", "T · 12 days", "T · in 2h", "T · in 20m",
// "T · now" or, for a repeating event whose time today has passed,
// "T · today!".
QString countdownText(const CountdownEvent& event, const QDateTime& now);

// The events still shown (effective date later than a day before now, an
// invalid date never), sorted by effective date, earliest first; equal
// dates keep their stored order.
QList<CountdownEvent> shownCountdowns(const QList<CountdownEvent>& events, const QDateTime& now);
// At most this many chips.
constexpr int kCountdownChips = 6;
QList<ChipGrid::Item> countdownChips(const QList<CountdownEvent>& events, const QDateTime& now);

} // namespace CountdownTexts
