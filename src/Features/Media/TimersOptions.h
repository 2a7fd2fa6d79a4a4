#pragma once

#include <QWidget>
#include <memory>

class Analytics;
class Clock;
class PreferencesStore;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class Scheduler;
class TimerHandle;
class TimersStore;

// The timers' options card: the preset grid, a custom length, and the
// running timers with "+1 min" and cancel. Starting from here turns the
// timers widget on for the desktop when it was off.
class TimersOptions : public QWidget
{
    Q_OBJECT
public:
    TimersOptions(TimersStore& store, PreferencesStore& prefs, Analytics& analytics, Clock& clock, Scheduler& scheduler,
        int customMinutes, QWidget* parent = nullptr);
    ~TimersOptions() override;

    // Starts a timer of minutes (1 to 600) unless five run; from names the
    // control for the usage event ("settings" or "settings_custom").
    void start(int minutes, const QString& from);

    QSpinBox* customField() const { return m_custom; }
    QPushButton* customStart() const { return m_customStart; }
    const QList<QPushButton*>& presetButtons() const { return m_presets; }
    QLabel* limitNote() const { return m_limitNote; }

private:
    void rebuild();
    void refreshRemaining();

    TimersStore& m_store;
    PreferencesStore& m_prefs;
    Analytics& m_analytics;
    Clock& m_clock;
    Scheduler& m_scheduler;
    std::unique_ptr<TimerHandle> m_ticker;
    QList<QPushButton*> m_presets;
    QSpinBox* m_custom = nullptr;
    QPushButton* m_customStart = nullptr;
    QLabel* m_limitNote = nullptr;
    QWidget* m_running = nullptr;
    QVBoxLayout* m_runningRows = nullptr;
    QList<QLabel*> m_remainingLabels;
};
