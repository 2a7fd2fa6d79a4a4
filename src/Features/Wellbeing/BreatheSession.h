#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Analytics;
class PetCues;
class QVariantAnimation;
class Scheduler;
class TimerHandle;
class WellbeingSettings;
class Clock;

// The one-minute breathing exercise: six breaths of 4 s in, 1 s hold, 4 s
// out and 1 s hold after a short settling moment, then "Nice." and the end.
// The session owns the schedule and the rosette's openness; the overlay
// windows (one per screen) are opened and closed through the presenter, so
// the schedule runs the same with or without a screen. Escape, a click or
// finish(true) ends it early: the remaining steps are cancelled and the pet
// is not cued.
//
// Main thread only.
class BreatheSession : public QObject
{
    Q_OBJECT
public:
    enum class Phase { settling, inhale, holdIn, exhale, holdOut, done };

    struct Services {
        Scheduler& scheduler;
        Clock& clock;
        WellbeingSettings& settings;
        PetCues& pet;
        Analytics& analytics;
        // Plays the soft chime at a volume 0...1; may be empty (silent).
        std::function<void(float)> chime;
    };

    static constexpr int kBreaths = 6;
    static constexpr int kBreathInMs = 4000;

    explicit BreatheSession(Services services, QObject* parent = nullptr);
    ~BreatheSession() override;

    // open shows the windows; close(early) fades them out and drops them.
    void setPresenter(std::function<void()> open, std::function<void(bool early)> close);

    bool running() const { return m_running; }
    Phase phase() const { return m_phase; }
    int breath() const { return m_breath; }
    double openness() const { return m_openness; }

    // Ignored while a session runs.
    void start();
    // Ignored while none runs.
    void finish(bool early);

    // "", "Breathe in", "Breathe out" or "Nice.".
    static QString label(Phase phase);

Q_SIGNALS:
    // The phase, breath, openness or running state changed.
    void changed();

private:
    void after(int ms, std::function<void()> step);
    void openTo(double target);

    Services m_services;
    Phase m_phase = Phase::settling;
    int m_breath = 0;
    double m_openness = 0;
    bool m_running = false;
    std::vector<std::unique_ptr<TimerHandle>> m_work;
    QVariantAnimation* m_open;
    std::function<void()> m_present;
    std::function<void(bool)> m_dismiss;
};
