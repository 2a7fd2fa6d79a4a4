#pragma once

#include <QList>
#include <QString>
#include <optional>

class Analytics;
class QWidget;
class TimersStore;

// The preset lengths offered by the options card and the tray menu, their
// labels, and the prompt for a length of the user's own.
namespace TimerPresets {

// 1, 3, 5, 10, 15, 25, 30, 45 and 60 minutes.
const QList<int>& minutes();

// "45 min", "1 hr", "1 hr 30 min".
QString label(int minutes);

// The prompt's entry read as whole minutes from 1 to 600: surrounding white
// space and a leading sign are allowed, anything else is not.
std::optional<int> parseMinutes(const QString& text);

// Asks for a number of minutes in a small modal dialog and starts a timer of
// that length; an entry that does not read as 1 to 600 starts nothing.
void askForCustom(TimersStore& store, Analytics& analytics, QWidget* parent = nullptr);

} // namespace TimerPresets
