#pragma once

#include "Features/Wellbeing/AppLimit.h"
#include "Features/Wellbeing/WBStore.h"
#include "State/Setting.h"

#include <QList>
#include <QObject>

class Defaults;

// The user's wellbeing choices. Each is read once, when the object is made
// (its default while the key is absent or holds another type), and written
// back at once on every change. Values are kept as stored: the readers
// apply their own floors.
//
// Main thread only.
class WellbeingSettings : public QObject
{
    Q_OBJECT
public:
    static inline const Setting<bool> calmWallpaperRow {QStringLiteral("zelt.wb.focus.calmWallpaper"), true};
    static inline const Setting<qint64> customFocusRow {QStringLiteral("zelt.wb.focus.customMinutes"), 15};
    static inline const Setting<bool> focusSoundRow {QStringLiteral("zelt.wb.focus.sound"), true};
    static inline const Setting<bool> breaksRow {QStringLiteral("zelt.wb.breaks.enabled"), true};
    static inline const Setting<qint64> breakIntervalRow {QStringLiteral("zelt.wb.breaks.intervalMinutes"), 20};
    static inline const Setting<qint64> waterGoalRow {QStringLiteral("zelt.wb.water.goalGlasses"), 8};
    static inline const Setting<qint64> glassMLRow {QStringLiteral("zelt.wb.water.glassML"), 250};
    static inline const Setting<qint64> glassOzRow {QStringLiteral("zelt.wb.water.glassOz"), 8};
    static inline const Setting<bool> waterInGlassesRow {QStringLiteral("zelt.wb.water.countGlasses"), true};
    static inline const Setting<bool> waterRemindersRow {QStringLiteral("zelt.wb.water.reminders"), true};
    static inline const Setting<qint64> waterEveryRow {QStringLiteral("zelt.wb.water.everyMinutes"), 60};
    static inline const Setting<qint64> wakeStartRow {QStringLiteral("zelt.wb.water.wakeStart"), 540};
    static inline const Setting<qint64> wakeEndRow {QStringLiteral("zelt.wb.water.wakeEnd"), 1260};
    static inline const Setting<QByteArray> appLimitsRow {QStringLiteral("zelt.wb.screen.limits"), {}};
    static inline const Setting<bool> bedtimeRow {QStringLiteral("zelt.wb.bedtime.enabled"), false};
    static inline const Setting<qint64> bedtimeMinutesRow {QStringLiteral("zelt.wb.bedtime.minutes"), 1380};
    static inline const Setting<bool> showLineRow {QStringLiteral("zelt.wb.mood.showLineOnDesktop"), true};
    static inline const Setting<bool> breatheChimeRow {QStringLiteral("zelt.wb.breathe.chime"), false};

    explicit WellbeingSettings(WBStore& store, QObject* parent = nullptr);

    bool calmWallpaperWhileFocusing() const { return m_calmWallpaper; }
    int customFocusMinutes() const { return m_customFocus; }
    bool focusSound() const { return m_focusSound; }
    bool breaksEnabled() const { return m_breaks; }
    int breakIntervalMinutes() const { return m_breakInterval; }
    int waterGoalGlasses() const { return m_waterGoal; }
    int glassML() const { return m_glassML; }
    int glassOz() const { return m_glassOz; }
    bool waterInGlasses() const { return m_waterInGlasses; }
    bool waterReminders() const { return m_waterReminders; }
    int waterEveryMinutes() const { return m_waterEvery; }
    int wakeStartMinutes() const { return m_wakeStart; }
    int wakeEndMinutes() const { return m_wakeEnd; }
    const QList<AppLimit>& appLimits() const { return m_appLimits.items; }
    bool bedtimeEnabled() const { return m_bedtime; }
    int bedtimeMinutes() const { return m_bedtimeMinutes; }
    bool showLineOnDesktop() const { return m_showLine; }
    bool breatheChime() const { return m_breatheChime; }

    void setCalmWallpaperWhileFocusing(bool value);
    void setCustomFocusMinutes(int value) { assign(m_customFocus, value, customFocusRow); }
    void setFocusSound(bool value) { assign(m_focusSound, value, focusSoundRow); }
    void setBreaksEnabled(bool value) { assign(m_breaks, value, breaksRow); }
    void setBreakIntervalMinutes(int value) { assign(m_breakInterval, value, breakIntervalRow); }
    void setWaterGoalGlasses(int value) { assign(m_waterGoal, value, waterGoalRow); }
    void setGlassML(int value) { assign(m_glassML, value, glassMLRow); }
    void setGlassOz(int value) { assign(m_glassOz, value, glassOzRow); }
    void setWaterInGlasses(bool value) { assign(m_waterInGlasses, value, waterInGlassesRow); }
    void setWaterReminders(bool value) { assign(m_waterReminders, value, waterRemindersRow); }
    void setWaterEveryMinutes(int value) { assign(m_waterEvery, value, waterEveryRow); }
    void setWakeStartMinutes(int value) { assign(m_wakeStart, value, wakeStartRow); }
    void setWakeEndMinutes(int value) { assign(m_wakeEnd, value, wakeEndRow); }
    // Stores the list; entries that could not be read when the app started
    // are written after it, untouched.
    void setAppLimits(const QList<AppLimit>& limits);
    void setBedtimeEnabled(bool value) { assign(m_bedtime, value, bedtimeRow); }
    void setBedtimeMinutes(int value) { assign(m_bedtimeMinutes, value, bedtimeMinutesRow); }
    void setShowLineOnDesktop(bool value) { assign(m_showLine, value, showLineRow); }
    void setBreatheChime(bool value) { assign(m_breatheChime, value, breatheChimeRow); }

Q_SIGNALS:
    // Any setting was assigned.
    void changed();
    // The calm-wallpaper choice was assigned; the focus session re-announces.
    void calmWallpaperChanged();

private:
    void assign(bool& field, bool value, const Setting<bool>& row);
    void assign(int& field, int value, const Setting<qint64>& row);
    int readInt(const Setting<qint64>& row) const;

    WBStore& m_store;
    bool m_calmWallpaper;
    int m_customFocus;
    bool m_focusSound;
    bool m_breaks;
    int m_breakInterval;
    int m_waterGoal;
    int m_glassML;
    int m_glassOz;
    bool m_waterInGlasses;
    bool m_waterReminders;
    int m_waterEvery;
    int m_wakeStart;
    int m_wakeEnd;
    WBStore::List<AppLimit> m_appLimits;
    bool m_bedtime;
    int m_bedtimeMinutes;
    bool m_showLine;
    bool m_breatheChime;
};
