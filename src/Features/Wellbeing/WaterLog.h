#pragma once

#include "Features/Wellbeing/WBStore.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

class Clock;
class PetCues;
class PreferencesStore;
class WellbeingSettings;

// Glasses of water per calendar day, and the time of the last one. Reaching
// the day's goal posts a toast and cues the pet; the reminder engine reads
// the goal, the recent use and the last glass. The goal counts as at least
// one glass everywhere. Every change is stored at once (the days older than
// 120 are dropped then).
//
// Main thread only.
class WaterLog : public QObject
{
    Q_OBJECT
public:
    static inline const Setting<QByteArray> logRow {QStringLiteral("zelt.wb.water.log"), {}};
    // Seconds since 1970; 0 means no glass yet.
    static inline const Setting<double> lastLoggedRow {QStringLiteral("zelt.wb.water.lastLogged"), 0};
    static constexpr int keepDays = 120;

    WaterLog(Clock& clock, WBStore& store, WellbeingSettings& settings, PreferencesStore& prefs, PetCues& pet,
        QObject* parent = nullptr);

    const QMap<QString, int>& days() const { return m_days.entries; }
    const std::optional<QDateTime>& lastLogged() const { return m_lastLogged; }

    void logGlass();
    // One glass less today; nothing when today has none.
    void undo();

    int goal() const;
    int todayCount() const;
    bool goalMet() const;
    // Days in a row meeting the goal, today included once it is met.
    int streak() const;
    // A glass was logged on today or one of the 6 days before.
    bool usedRecently() const;
    // "3 of 8 glasses", "500 ml of 2 L" or "16 of 64 oz"; count absent means
    // today's.
    QString progressText(std::optional<int> count = std::nullopt) const;

    // Called after every logged glass (the reminder engine restarts its
    // water clock there).
    void setGlassHook(std::function<void()> hook) { m_glassHook = std::move(hook); }

Q_SIGNALS:
    void changed();

private:
    void save();
    int countOn(const QString& day) const;

    Clock& m_clock;
    WBStore& m_store;
    WellbeingSettings& m_settings;
    PreferencesStore& m_prefs;
    PetCues& m_pet;
    WBStore::Map<int> m_days;
    std::optional<QDateTime> m_lastLogged;
    std::function<void()> m_glassHook;
};
