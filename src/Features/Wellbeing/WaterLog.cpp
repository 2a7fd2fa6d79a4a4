/*
 * Keeps a map from day key to glass count and derives the goal, streak, recent use and progress
 * text from it on demand. Logging and undoing both change today's entry and then go through
 * `save`, which prunes, stores and emits `changed`. Changes to the settings are passed on through
 * the same signal, since the goal and the glass size alter the derived values without touching the
 * map.
 */
#include "Features/Wellbeing/WaterLog.h"

#include "Features/Wellbeing/WBDay.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Platform/Clock.h"
#include "State/NotchToast.h"
#include "State/PetCues.h"
#include "State/PreferencesStore.h"

#include <algorithm>
#include <cmath>

namespace {

// Accepts whole numbers from 0 to 1000000, so 3.0 becomes 3 while 2.5, -1 or a string give no
// value. The range test comes before the cast, which therefore fits an int.
std::optional<int> decodeCount(const QJsonValue& json)
{
    if (!json.isDouble())
        return std::nullopt;
    const double value = json.toDouble();
    if (value != std::trunc(value) || value < 0 || value > 1e6)
        return std::nullopt;
    return int(value);
}

} // namespace

WaterLog::WaterLog(
    Clock& clock, WBStore& store, WellbeingSettings& settings, PreferencesStore& prefs, PetCues& pet, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_store(store)
    , m_settings(settings)
    , m_prefs(prefs)
    , m_pet(pet)
    , m_days(store.loadMap<int>(logRow, &decodeCount))
{
    // The row holds seconds with a fraction, so 1.5 turns into 1500 ms. Zero leaves the time
    // absent rather than making it 1970.
    const double seconds = lastLoggedRow.read(store.defaults());
    if (seconds > 0)
        m_lastLogged = QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000));
    connect(&settings, &WellbeingSettings::changed, this, &WaterLog::changed);
}

void WaterLog::logGlass()
{
    const QDateTime now = m_clock.now();
    const QString today = WBDay::key(now);
    const int old = countOn(today);
    m_days.entries.insert(today, old + 1);
    m_lastLogged = now;
    save();
    // The hook runs after `save`, so it sees the new count already stored.
    if (m_glassHook)
        m_glassHook();
    const int g = goal();
    // Goes on only when this glass crosses the goal. With a goal of 8, the step from 7 to 8
    // celebrates, while 5 to 6 and 8 to 9 return here.
    if (old >= g || old + 1 < g)
        return;
    const int days = streak();
    NotchToast::post(QStringLiteral("drop.fill"), QStringLiteral("Water goal met"),
        days < 2 ? QStringLiteral("Nicely done today.") : QStringLiteral("%1 days in a row. Lovely.").arg(days),
        QStringLiteral("#6FC8F0"));
    m_pet.post(PetCues::Cue::celebrate, now);
}

void WaterLog::undo()
{
    const QString today = WBDay::key(m_clock.now());
    const int count = countOn(today);
    if (!m_days.entries.contains(today) || count <= 0)
        return;
    m_days.entries.insert(today, count - 1);
    save();
}

int WaterLog::goal() const
{
    // Callers may divide by this value, so it must not drop below one.
    return std::max(m_settings.waterGoalGlasses(), 1);
}

int WaterLog::todayCount() const
{
    return countOn(WBDay::key(m_clock.now()));
}

bool WaterLog::goalMet() const
{
    return todayCount() >= goal();
}

int WaterLog::streak() const
{
    const QDateTime now = m_clock.now();
    const int g = goal();
    int count = 0;
    // An unfinished today is skipped instead of ending the streak: with a goal of 8, a count of 3
    // today after days of 9, 8 and 5 gives 2. Past days are measured against the present goal, so
    // changing it can change the streak.
    for (int back = goalMet() ? 0 : 1; back < 400; ++back) {
        const auto it = m_days.entries.constFind(WBDay::key(back, now));
        if (it == m_days.entries.constEnd() || it.value() < g)
            break;
        ++count;
    }
    return count;
}

bool WaterLog::usedRecently() const
{
    const QDateTime now = m_clock.now();
    for (int back = 0; back < 7; ++back) {
        if (countOn(WBDay::key(back, now)) >= 1)
            return true;
    }
    return false;
}

QString WaterLog::progressText(std::optional<int> count) const
{
    const int n = count.value_or(todayCount());
    const int g = goal();
    if (m_settings.waterInGlasses())
        return QStringLiteral("%1 of %2 glass%3").arg(n).arg(g).arg(g >= 2 ? QStringLiteral("es") : QString());
    if (m_prefs.unitSystem() == UnitSystem::imperial) {
        const qint64 oz = m_settings.glassOz();
        return QStringLiteral("%1 of %2 oz").arg(n * oz).arg(g * oz);
    }
    // The 64-bit type carries over into both products below.
    const qint64 ml = m_settings.glassML();
    const qint64 total = g * ml;
    QString goalText;
    // Litres appear only when one decimal is exact: 2000 reads "2 L" and 1500 "1.5 L", but 1250
    // and 750 stay in ml.
    if (total < 1000 || total % 100 != 0)
        goalText = QStringLiteral("%1 ml").arg(total);
    else if (total % 1000 != 0)
        goalText = QString::asprintf("%.1f L", double(total) / 1000.0);
    else
        goalText = QString::asprintf("%.0f L", double(total) / 1000.0);
    return QStringLiteral("%1 ml of %2").arg(n * ml).arg(goalText);
}

void WaterLog::save()
{
    const QDateTime now = m_clock.now();
    m_days.entries = WBDay::prune(m_days.entries, keepDays, now);
    m_store.saveMap<int>(
        logRow, m_days, [](const int& count) { return QJsonValue(count); }, WBDay::key(keepDays, now));
    if (m_lastLogged)
        lastLoggedRow.write(m_store.defaults(), double(m_lastLogged->toMSecsSinceEpoch()) / 1000.0);
    // Emitted last, so listeners find the pruned map and both rows already written.
    Q_EMIT changed();
}

int WaterLog::countOn(const QString& day) const
{
    return m_days.entries.value(day, 0);
}
