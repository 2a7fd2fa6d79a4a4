/*
 * Builds the tray menu entries from what the stores hold when items() is called. The titles, ticks
 * and icons are fixed at that point, while the actions run later and work on the live stores
 * through captured references, so those stores must outlive the items. Choices from a list, such
 * as a focus length or a mood, carry their value in the item's tag, and the action reads it back
 * from the sender. The two entries that open something of their own go through the scheduler
 * first, with the timer handle held in a member.
 */
#include "Features/Wellbeing/WellbeingMenu.h"

#include "Features/Wellbeing/FocusSession.h"
#include "Features/Wellbeing/MoodLog.h"
#include "Features/Wellbeing/WaterLog.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "Ui/Framing/StatFraming.h"

#include <algorithm>
#include <cmath>

namespace {

// The defaults leave symbol and action empty, which is how the submenu parents and the plain tally
// line are made.
MenuItem entry(const QString& title, const QString& symbol = {}, MenuItem::Action action = {})
{
    MenuItem item;
    item.title = title;
    item.symbol = symbol;
    item.action = std::move(action);
    return item;
}

} // namespace

WellbeingMenu::WellbeingMenu(Services services)
    : m_services(std::move(services))
{
}

// Defined here because the header only declares TimerHandle, and a unique_ptr needs the full type
// to delete it.
WellbeingMenu::~WellbeingMenu() = default;

// A custom length of 25 or 50 adds nothing, so no length appears twice: 40 gives 25, 40, 50, while
// 50 gives 25, 50. The range of the custom value is not checked here.
QList<int> WellbeingMenu::focusLengths(int custom)
{
    QList<int> lengths {25, 50};
    if (custom != 25 && custom != 50)
        lengths.append(custom);
    std::sort(lengths.begin(), lengths.end());
    return lengths;
}

QList<MenuItem> WellbeingMenu::items()
{
    QList<MenuItem> list {focusItem(), waterItem()};
    // This check is also what lets breatheItem() call the function later without testing it again.
    if (m_services.breathe)
        list.append(breatheItem());
    list.append(checkInItem());
    return list;
}

MenuItem WellbeingMenu::focusItem()
{
    FocusSession& focus = m_services.focus;
    MenuItem item = entry(QStringLiteral("Focus"), QStringLiteral("scope"));
    if (focus.isActive()) {
        // Rounds up, so a running session does not read 0 while time is left: 61 s shows 2 min and
        // 1 s shows 1 min.
        const long minutes = long(std::ceil(focus.remaining(m_services.clock.now()) / 60.0));
        item.title = (focus.isPaused() ? QStringLiteral("Focus paused, ") : QStringLiteral("Focusing, "))
            + QString::number(minutes) + QStringLiteral(" min left");
        // The label is fixed when the menu is built, but the action asks for the state again when
        // chosen and acts on the session as it is then.
        item.submenu.append(entry(focus.isPaused() ? QStringLiteral("Resume") : QStringLiteral("Pause"), {},
            [&focus](const MenuItem&) { focus.isPaused() ? focus.resume() : focus.pause(); }));
        item.submenu.append(entry(QStringLiteral("Add 5 minutes"), {}, [&focus](const MenuItem&) { focus.extend(5); }));
        item.submenu.append(MenuItem::separator());
        item.submenu.append(entry(QStringLiteral("Stop focus"), {}, [&focus](const MenuItem&) { focus.stop(); }));
        return item;
    }
    for (const int minutes : focusLengths(m_services.settings.customFocusMinutes())) {
        MenuItem length = entry(QString::number(minutes) + QStringLiteral(" minutes"), {},
            [&focus](const MenuItem& sender) { focus.start(sender.tag); });
        // The tag must be set before the append, which copies the item; the action starts a
        // session of as many minutes as the tag says.
        length.tag = minutes;
        item.submenu.append(length);
    }
    const FocusSession::DayTally tally = focus.todayTally();
    // Reached only without an active session, as the branch above has returned by then.
    if (tally.sessions >= 1) {
        item.submenu.append(MenuItem::separator());
        item.submenu.append(entry(QString::number(tally.sessions) + QStringLiteral(" done today \u00B7 ")
            + StatFraming::duration(tally.seconds)));
    }
    return item;
}

MenuItem WellbeingMenu::waterItem()
{
    WaterLog& water = m_services.water;
    const QString progress = m_services.settings.waterInGlasses()
        ? QStringLiteral("%1 of %2").arg(water.todayCount()).arg(water.goal())
        : water.progressText();
    return entry(QStringLiteral("Log a glass of water (") + progress + QStringLiteral(")"),
        water.goalMet() ? QStringLiteral("drop.fill") : QStringLiteral("drop"),
        [&water](const MenuItem&) { water.logGlass(); });
}

MenuItem WellbeingMenu::breatheItem()
{
    return entry(QStringLiteral("Breathe for a minute"), QStringLiteral("wind"), [this](const MenuItem&) {
        m_breatheDelay = m_services.scheduler.singleShot(std::chrono::milliseconds(150), [this] {
            m_breatheDelay.reset();
            m_services.breathe();
        });
    });
}

MenuItem WellbeingMenu::checkInItem()
{
    MoodLog& log = m_services.mood;
    const std::optional<MoodLog::Entry> today = log.todayEntry();
    // 0 while today has no mood.
    const int todayMood = today && today->mood ? int(*today->mood) : 0;
    const std::optional<MoodLevel> mood = MoodLevels::fromRaw(todayMood);
    MenuItem item = entry(mood ? QStringLiteral("Check in (") + MoodLevels::title(*mood).toLower() + QStringLiteral(")")
                               : QStringLiteral("Check in"),
        mood ? MoodLevels::icon(*mood) : QStringLiteral("face.smiling"));
    const std::vector<MoodLevel>& moods = MoodLevels::all();
    // Walks the levels backwards, so the last one in MoodLevels::all() is at the top of the
    // submenu.
    for (auto it = moods.rbegin(); it != moods.rend(); ++it) {
        MenuItem choice = entry(MoodLevels::title(*it), MoodLevels::icon(*it), [&log](const MenuItem& sender) {
            // A tag that matches no level is dropped and nothing is logged.
            if (const std::optional<MoodLevel> picked = MoodLevels::fromRaw(sender.tag))
                log.setMood(*picked);
        });
        choice.tag = int(*it);
        choice.checked = todayMood == int(*it);
        item.submenu.append(choice);
    }
    item.submenu.append(MenuItem::separator());
    // Today's entry can exist with a mood alone, so the line is tested by itself, and an empty one
    // counts as not written.
    const bool hasLine = today && today->line && !today->line->isEmpty();
    item.submenu.append(
        entry(hasLine ? QStringLiteral("Edit today's line\u2026") : QStringLiteral("Write today's line\u2026"), {},
            [this](const MenuItem&) {
                // After the menu has closed, so the window takes the keyboard.
                m_lineDelay = m_services.scheduler.singleShot(std::chrono::milliseconds(0), [this] {
                    m_lineDelay.reset();
                    // Unlike the breathing entry, this one is listed even without a function
                    // behind it; choosing it then does nothing.
                    if (m_services.writeLine)
                        m_services.writeLine();
                });
            }));
    return item;
}
