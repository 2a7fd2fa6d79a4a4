#include "Features/Wellbeing/WellbeingSettings.h"

#include <limits>

WellbeingSettings::WellbeingSettings(WBStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_calmWallpaper(calmWallpaperRow.read(store.defaults()))
    , m_customFocus(readInt(customFocusRow))
    , m_focusSound(focusSoundRow.read(store.defaults()))
    , m_breaks(breaksRow.read(store.defaults()))
    , m_breakInterval(readInt(breakIntervalRow))
    , m_waterGoal(readInt(waterGoalRow))
    , m_glassML(readInt(glassMLRow))
    , m_glassOz(readInt(glassOzRow))
    , m_waterInGlasses(waterInGlassesRow.read(store.defaults()))
    , m_waterReminders(waterRemindersRow.read(store.defaults()))
    , m_waterEvery(readInt(waterEveryRow))
    , m_wakeStart(readInt(wakeStartRow))
    , m_wakeEnd(readInt(wakeEndRow))
    , m_appLimits(store.loadList<AppLimit>(appLimitsRow, &AppLimit::fromJson))
    , m_bedtime(bedtimeRow.read(store.defaults()))
    , m_bedtimeMinutes(readInt(bedtimeMinutesRow))
    , m_showLine(showLineRow.read(store.defaults()))
    , m_breatheChime(breatheChimeRow.read(store.defaults()))
{
}

int WellbeingSettings::readInt(const Setting<qint64>& row) const
{
    // A stored number beyond an int is no minute count anyone set.
    const qint64 value = row.read(m_store.defaults());
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return int(row.defaultValue);
    return int(value);
}

void WellbeingSettings::setCalmWallpaperWhileFocusing(bool value)
{
    assign(m_calmWallpaper, value, calmWallpaperRow);
    Q_EMIT calmWallpaperChanged();
}

void WellbeingSettings::setAppLimits(const QList<AppLimit>& limits)
{
    m_appLimits.items = limits;
    m_store.saveList<AppLimit>(appLimitsRow, m_appLimits, &AppLimit::toJson);
    Q_EMIT changed();
}

void WellbeingSettings::assign(bool& field, bool value, const Setting<bool>& row)
{
    field = value;
    row.write(m_store.defaults(), value);
    Q_EMIT changed();
}

void WellbeingSettings::assign(int& field, int value, const Setting<qint64>& row)
{
    field = value;
    row.write(m_store.defaults(), value);
    Q_EMIT changed();
}
