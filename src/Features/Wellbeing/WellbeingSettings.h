#pragma once

#include "Features/Wellbeing/AppLimit.h"
#include "Features/Wellbeing/WBStore.h"
#include "State/SettingRow.h"
#include "State/SettingValue.h"
#include "State/SettingsHolder.h"
#include "Surface/Settings/SettingsAnchors.h"

#include <QList>
#include <QObject>
#include <type_traits>

class Defaults;

// The user's wellbeing choices. Each is read when the object is made (its
// default while the key is absent or holds another type), again when
// another program changed it in the settings file (reloadSettings), and
// written back at once on every change. Values are kept as stored: the
// readers apply their own floors.
//
// A setting is one row of the table below and the control that reads and
// writes it through value() and setValue(); those the feature's objects
// read often also have a held value, a getter and a setter.
//
// Main thread only.
class WellbeingSettings : public QObject, public SettingsHolder
{
    Q_OBJECT

    // The signals come first: the rows below name them.
Q_SIGNALS:
    // Any setting was assigned or changed by another program.
    void changed();
    // The calm-wallpaper choice was assigned; the focus session re-announces.
    void calmWallpaperChanged();

public:
    using Self = WellbeingSettings;
    using Search = PreferenceSearch;
    template <typename T> using Row = SettingRow<WellbeingSettings, T>;
    template <typename T> using Value = SettingValue<WellbeingSettings, T>;

    // Every row, in declaration order, built once in WellbeingSettings.cpp.
    // The first switch of each section of the pane carries the section's
    // entry of the settings search.
    struct Rows {
        SettingsTable<WellbeingSettings> all;

        Row<bool> calmWallpaperRow {all, QStringLiteral("zelt.wb.focus.calmWallpaper"), true,
            &Self::calmWallpaperChanged, QString(),
            Search::wellbeing(SettingsAnchors::wellbeingFocus, QStringLiteral("Focus timer"), QStringLiteral("scope"),
                {QStringLiteral("pomodoro"), QStringLiteral("deep work"), QStringLiteral("calm wallpaper")})};
        Row<qint64> customFocusRow {all, QStringLiteral("zelt.wb.focus.customMinutes"), 15, nullptr};
        Row<bool> focusSoundRow {all, QStringLiteral("zelt.wb.focus.sound"), true, nullptr};
        Row<bool> breaksRow {all, QStringLiteral("zelt.wb.breaks.enabled"), true, nullptr, QString(),
            Search::wellbeing(SettingsAnchors::wellbeingBreaks, QStringLiteral("Break reminders"),
                QStringLiteral("figure.walk"),
                {QStringLiteral("20-20-20"), QStringLiteral("eyes"), QStringLiteral("eye strain"),
                    QStringLiteral("stretch"), QStringLiteral("rest")})};
        Row<qint64> breakIntervalRow {all, QStringLiteral("zelt.wb.breaks.intervalMinutes"), 20, nullptr};
        Row<qint64> waterGoalRow {all, QStringLiteral("zelt.wb.water.goalGlasses"), 8, nullptr};
        Row<qint64> glassMLRow {all, QStringLiteral("zelt.wb.water.glassML"), 250, nullptr};
        Row<qint64> glassOzRow {all, QStringLiteral("zelt.wb.water.glassOz"), 8, nullptr};
        Row<bool> waterInGlassesRow {all, QStringLiteral("zelt.wb.water.countGlasses"), true, nullptr};
        Row<bool> waterRemindersRow {all, QStringLiteral("zelt.wb.water.reminders"), true, nullptr, QString(),
            Search::wellbeing(SettingsAnchors::wellbeingWater, QStringLiteral("Water reminders"),
                QStringLiteral("drop.fill"),
                {QStringLiteral("hydration"), QStringLiteral("drink"), QStringLiteral("glasses"),
                    QStringLiteral("goal")})};
        Row<qint64> waterEveryRow {all, QStringLiteral("zelt.wb.water.everyMinutes"), 60, nullptr};
        Row<qint64> wakeStartRow {all, QStringLiteral("zelt.wb.water.wakeStart"), 540, nullptr};
        Row<qint64> wakeEndRow {all, QStringLiteral("zelt.wb.water.wakeEnd"), 1260, nullptr};
        // Read and written through the wellbeing store, which keeps entries
        // it cannot read (see load()).
        Row<QByteArray> appLimitsRow {all, QStringLiteral("zelt.wb.screen.limits"), {}, nullptr, QString(),
            Search::wellbeing(SettingsAnchors::wellbeingScreenTime, QStringLiteral("Screen time and app limits"),
                QStringLiteral("hourglass"),
                {QStringLiteral("usage"), QStringLiteral("limits"), QStringLiteral("apps")})};
        Row<bool> bedtimeRow {all, QStringLiteral("zelt.wb.bedtime.enabled"), false, nullptr, QString(),
            Search::wellbeing(SettingsAnchors::wellbeingBedtime, QStringLiteral("Bedtime wind-down"),
                QStringLiteral("moon.zzz"),
                {QStringLiteral("sleep"), QStringLiteral("evening"), QStringLiteral("night"), QStringLiteral("warm")})};
        Row<qint64> bedtimeMinutesRow {all, QStringLiteral("zelt.wb.bedtime.minutes"), 1380, nullptr};
        Row<bool> showLineRow {all, QStringLiteral("zelt.wb.mood.showLineOnDesktop"), true, nullptr, QString(),
            Search::wellbeing(SettingsAnchors::wellbeingCheckIn, QStringLiteral("Mood and gratitude"),
                QStringLiteral("face.smiling"),
                {QStringLiteral("journal"), QStringLiteral("check-in"), QStringLiteral("feelings")})};
        Row<bool> breatheChimeRow {all, QStringLiteral("zelt.wb.breathe.chime"), false, nullptr, QString(),
            Search::wellbeing(SettingsAnchors::wellbeingBreathe, QStringLiteral("Breathe for a minute"),
                QStringLiteral("wind"),
                {QStringLiteral("breathing"), QStringLiteral("calm"), QStringLiteral("relax"), QStringLiteral("stress"),
                    QStringLiteral("meditate")})};
    };
    static const Rows& table();

public:
    static inline const Row<bool>& calmWallpaperRow = table().calmWallpaperRow;
    static inline const Row<qint64>& customFocusRow = table().customFocusRow;
    static inline const Row<bool>& focusSoundRow = table().focusSoundRow;
    static inline const Row<bool>& breaksRow = table().breaksRow;
    static inline const Row<qint64>& breakIntervalRow = table().breakIntervalRow;
    static inline const Row<qint64>& waterGoalRow = table().waterGoalRow;
    static inline const Row<qint64>& glassMLRow = table().glassMLRow;
    static inline const Row<qint64>& glassOzRow = table().glassOzRow;
    static inline const Row<bool>& waterInGlassesRow = table().waterInGlassesRow;
    static inline const Row<bool>& waterRemindersRow = table().waterRemindersRow;
    static inline const Row<qint64>& waterEveryRow = table().waterEveryRow;
    static inline const Row<qint64>& wakeStartRow = table().wakeStartRow;
    static inline const Row<qint64>& wakeEndRow = table().wakeEndRow;
    static inline const Row<QByteArray>& appLimitsRow = table().appLimitsRow;
    static inline const Row<bool>& bedtimeRow = table().bedtimeRow;
    static inline const Row<qint64>& bedtimeMinutesRow = table().bedtimeMinutesRow;
    static inline const Row<bool>& showLineRow = table().showLineRow;
    static inline const Row<bool>& breatheChimeRow = table().breatheChimeRow;

    explicit WellbeingSettings(WBStore& store, QObject* parent = nullptr);

    bool calmWallpaperWhileFocusing() const { return m_calmWallpaper.value(); }
    int customFocusMinutes() const { return minutes(m_customFocus); }
    bool focusSound() const { return m_focusSound.value(); }
    bool breaksEnabled() const { return m_breaks.value(); }
    int breakIntervalMinutes() const { return minutes(m_breakInterval); }
    int waterGoalGlasses() const { return minutes(m_waterGoal); }
    int glassML() const { return minutes(m_glassML); }
    int glassOz() const { return minutes(m_glassOz); }
    bool waterInGlasses() const { return m_waterInGlasses.value(); }
    bool waterReminders() const { return m_waterReminders.value(); }
    int waterEveryMinutes() const { return minutes(m_waterEvery); }
    int wakeStartMinutes() const { return minutes(m_wakeStart); }
    int wakeEndMinutes() const { return minutes(m_wakeEnd); }
    const QList<AppLimit>& appLimits() const { return m_appLimits.items; }
    bool bedtimeEnabled() const { return m_bedtime.value(); }
    int bedtimeMinutes() const { return minutes(m_bedtimeMinutes); }
    bool showLineOnDesktop() const { return m_showLine.value(); }
    bool breatheChime() const { return m_breatheChime.value(); }

    void setCalmWallpaperWhileFocusing(bool value) { assign(m_calmWallpaper, value); }
    void setCustomFocusMinutes(int value) { assign(m_customFocus, qint64(value)); }
    void setFocusSound(bool value) { assign(m_focusSound, value); }
    void setBreaksEnabled(bool value) { assign(m_breaks, value); }
    void setBreakIntervalMinutes(int value) { assign(m_breakInterval, qint64(value)); }
    void setWaterGoalGlasses(int value) { assign(m_waterGoal, qint64(value)); }
    void setGlassML(int value) { assign(m_glassML, qint64(value)); }
    void setGlassOz(int value) { assign(m_glassOz, qint64(value)); }
    void setWaterInGlasses(bool value) { assign(m_waterInGlasses, value); }
    void setWaterReminders(bool value) { assign(m_waterReminders, value); }
    void setWaterEveryMinutes(int value) { assign(m_waterEvery, qint64(value)); }
    void setWakeStartMinutes(int value) { assign(m_wakeStart, qint64(value)); }
    void setWakeEndMinutes(int value) { assign(m_wakeEnd, qint64(value)); }
    // Stores the list; entries that could not be read when the list was
    // last read are written after it, untouched.
    void setAppLimits(const QList<AppLimit>& limits);
    void setBedtimeEnabled(bool value) { assign(m_bedtime, value); }
    void setBedtimeMinutes(int value) { assign(m_bedtimeMinutes, qint64(value)); }
    void setShowLineOnDesktop(bool value) { assign(m_showLine, value); }
    void setBreatheChime(bool value) { assign(m_breatheChime, value); }

    // A setting by its row, for those with no getter and setter of their
    // own: a new setting is a row of the table and the control that calls
    // these.
    template <typename T> T value(const Row<T>& row) const { return row.read(m_store.defaults()); }
    template <typename T> void setValue(const Row<T>& row, const std::type_identity_t<T>& value)
    {
        row.write(m_store.defaults(), value);
        load(false);
        Q_EMIT changed();
        if (row.signal)
            Q_EMIT(this->*row.signal)();
    }

    std::vector<SettingRowInfo> settingRows() const override;
    void reloadSettings(const QStringList& keys) override;

private:
    void load(bool withAppLimits);
    // Stores the value, writes its key and announces it.
    template <typename T> void assign(Value<T>& held, const T& value)
    {
        held.hold(value);
        held.row().write(m_store.defaults(), value);
        Q_EMIT changed();
        if (held.row().signal)
            Q_EMIT(this->*held.row().signal)();
    }
    // A stored number beyond an int is no count anyone set: the default.
    static int minutes(const Value<qint64>& held);

    WBStore& m_store;
    // Each held value below adds itself here; load() runs them all.
    SettingLoaders m_loaders;
    Value<bool> m_calmWallpaper {m_loaders, table().calmWallpaperRow};
    Value<qint64> m_customFocus {m_loaders, table().customFocusRow};
    Value<bool> m_focusSound {m_loaders, table().focusSoundRow};
    Value<bool> m_breaks {m_loaders, table().breaksRow};
    Value<qint64> m_breakInterval {m_loaders, table().breakIntervalRow};
    Value<qint64> m_waterGoal {m_loaders, table().waterGoalRow};
    Value<qint64> m_glassML {m_loaders, table().glassMLRow};
    Value<qint64> m_glassOz {m_loaders, table().glassOzRow};
    Value<bool> m_waterInGlasses {m_loaders, table().waterInGlassesRow};
    Value<bool> m_waterReminders {m_loaders, table().waterRemindersRow};
    Value<qint64> m_waterEvery {m_loaders, table().waterEveryRow};
    Value<qint64> m_wakeStart {m_loaders, table().wakeStartRow};
    Value<qint64> m_wakeEnd {m_loaders, table().wakeEndRow};
    WBStore::List<AppLimit> m_appLimits;
    Value<bool> m_bedtime {m_loaders, table().bedtimeRow};
    Value<qint64> m_bedtimeMinutes {m_loaders, table().bedtimeMinutesRow};
    Value<bool> m_showLine {m_loaders, table().showLineRow};
    Value<bool> m_breatheChime {m_loaders, table().breatheChimeRow};
};
