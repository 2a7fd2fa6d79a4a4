/*
 * Runs the breathing exercise as a fixed timetable of one-shot steps, all queued by start() and
 * measured from that moment. A step sets the phase and, for a breath in or out, hands over to one
 * shared animation that moves the openness. Each change is announced through one signal, on which
 * views read the getters again. Both the last step and an early stop end in finish().
 */
#include "Features/Wellbeing/BreatheSession.h"

#include "Features/Wellbeing/WellbeingSettings.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "State/Analytics.h"
#include "State/PetCues.h"

#include <QVariantAnimation>

BreatheSession::BreatheSession(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_open(new QVariantAnimation(this))
{
    m_open->setDuration(kBreathInMs);
    m_open->setEasingCurve(QEasingCurve::InOutSine);
    connect(m_open, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_openness = value.toDouble();
        Q_EMIT changed();
    });
}

BreatheSession::~BreatheSession() = default;

void BreatheSession::setPresenter(std::function<void()> open, std::function<void(bool)> close)
{
    m_present = std::move(open);
    m_dismiss = std::move(close);
}

QString BreatheSession::label(Phase phase)
{
    switch (phase) {
    case Phase::settling:
        return QString();
    case Phase::inhale:
    case Phase::holdIn:
        return QStringLiteral("Breathe in");
    case Phase::exhale:
    case Phase::holdOut:
        return QStringLiteral("Breathe out");
    case Phase::done:
        return QStringLiteral("Nice.");
    }
    return QString();
}

void BreatheSession::start()
{
    if (m_running)
        return;
    m_running = true;
    m_phase = Phase::settling;
    // Stopped before the reset, since an animation left over from a session cut short could
    // otherwise overwrite the zero.
    m_open->stop();
    m_openness = 0;
    m_breath = 0;
    m_services.analytics.track(QStringLiteral("breathe_started"));
    if (m_present)
        m_present();
    for (int k = 0; k < kBreaths; ++k) {
        // Breath k starts at 1400 + 10000 k ms. The sixth starts at 51400 and its last hold runs
        // to 61400, which is when the done step is due; changing one of these times means changing
        // the others.
        const int base = 1400 + 10000 * k;
        after(base, [this, k] {
            m_breath = k + 1;
            m_phase = Phase::inhale;
            if (m_services.settings.breatheChime() && m_services.chime)
                m_services.chime(0.12f);
            openTo(1);
        });
        after(base + 4000, [this] {
            m_phase = Phase::holdIn;
            Q_EMIT changed();
        });
        after(base + 5000, [this] {
            m_phase = Phase::exhale;
            openTo(0);
        });
        after(base + 9000, [this] {
            m_phase = Phase::holdOut;
            Q_EMIT changed();
        });
    }
    after(61400, [this] {
        m_phase = Phase::done;
        Q_EMIT changed();
    });
    after(64000, [this] { finish(false); });
    Q_EMIT changed();
}

void BreatheSession::finish(bool early)
{
    if (!m_running)
        return;
    // Cleared before the callbacks below, so a nested finish() returns at once.
    m_running = false;
    // Dropping a handle cancels its step (the last step may be the one
    // running this).
    m_work.clear();
    if (!early)
        m_services.pet.post(PetCues::Cue::celebrate, m_services.clock.now());
    if (m_dismiss)
        m_dismiss(early);
    Q_EMIT changed();
}

void BreatheSession::after(int ms, std::function<void()> step)
{
    m_work.push_back(m_services.scheduler.singleShot(std::chrono::milliseconds(ms), std::move(step)));
}

void BreatheSession::openTo(double target)
{
    m_open->stop();
    // Starts from the current openness, so a turn taken mid-movement doesn't jump. The duration
    // stays at 4000 ms in both directions.
    m_open->setStartValue(m_openness);
    m_open->setEndValue(target);
    m_open->start();
    Q_EMIT changed();
}
