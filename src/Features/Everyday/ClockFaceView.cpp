/*
 * Holds one renderer for the current minute and settings and replaces it in refresh() when any of
 * them changes. Only a turn of the model's clock asks for motion: refresh() then starts the
 * springs from the old time and hand angles, a timer steps them in frame(), and finishMotion()
 * puts them at rest. paintEvent() reads the springs only while that timer runs, so the running
 * timer is what marks a motion.
 */
#include "Features/Everyday/ClockFaceView.h"

#include "Features/Everyday/EverydaySettings.h"
#include "Features/Everyday/Holidays.h"
#include "Platform/ReduceMotion.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

#include <QPainter>
#include <cmath>

namespace {

// The digits' roll and the hands' swing.
constexpr SpringParameters kRoll {0.6, 1.0};
constexpr SpringParameters kHands {0.9, 0.82};
// The column is redrawn for every frame of a motion: a modest rate keeps a
// minute's motion cheap.
constexpr int kFrameMs = 40;

} // namespace

ClockFaceView::ClockFaceView(const Palette& palette, AppState& state, PreferencesStore& prefs,
    EverydaySettings& settings, ReduceMotion* motion, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_state(state)
    , m_prefs(prefs)
    , m_settings(settings)
    , m_motion(motion)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_frames.setInterval(kFrameMs);
    connect(&m_frames, &QTimer::timeout, this, &ClockFaceView::frame);
    connect(&m_state, &AppState::nowChanged, this, [this] { refresh(true); });
    connect(&m_prefs, &PreferencesStore::use24HourClockChanged, this, [this] { refresh(false); });
    connect(&m_settings, &EverydaySettings::changed, this, [this](const QString& key) {
        if (key == EverydaySettings::clockFace.key || key == EverydaySettings::holidayGreetings.key)
            refresh(false);
    });
    // Creates the first renderer; sizeHint() and paintEvent() use it without a null check.
    refresh(false);
}

std::optional<QString> ClockFaceView::localeRegion()
{
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C || locale.territory() == QLocale::AnyTerritory)
        return std::nullopt;
    const QString code = QLocale::territoryToCode(locale.territory());
    // Some territories have numeric codes of three digits, such as 419, and count as no region.
    return code.size() == 2 ? std::optional<QString>(code.toUpper()) : std::nullopt;
}

ClockFaceRenderer::Inputs ClockFaceView::inputsFor(
    const Palette& palette, const QDateTime& date, bool use24h, const EverydaySettings& settings)
{
    ClockFaceRenderer::Inputs inputs;
    inputs.face = ClockFaces::fromStored(settings.value(EverydaySettings::clockFace));
    inputs.palette = palette;
    inputs.date = date;
    inputs.use24h = use24h;
    // Uses the zone the renderer will get, so the holiday and the shown date agree on the day.
    inputs.holiday
        = Holidays::greeting(date, localeRegion(), settings.value(EverydaySettings::holidayGreetings), inputs.zone);
    return inputs;
}

void ClockFaceView::refresh(bool animate)
{
    // Read before the renderer is replaced. It is empty on the first call, which therefore never
    // animates.
    const QString before = m_renderer ? m_renderer->time() : QString();
    // Where the hands stood before this minute, when the old face had them.
    std::optional<std::pair<double, double>> oldHands;
    if (m_renderer && m_renderer->dial())
        oldHands = std::make_pair(m_renderer->dial()->hourAngle(), m_renderer->dial()->minuteAngle());
    m_renderer = std::make_unique<ClockFaceRenderer>(
        inputsFor(m_palette, m_state.now(), m_prefs.use24HourClock(), m_settings));

    // Without a ReduceMotion object, motion counts as reduced.
    const bool reduce = !m_motion || m_motion->reduceMotion();
    const std::optional<AnalogDial>& dial = m_renderer->dial();
    if (animate && !reduce && m_renderer->time() != before && !before.isEmpty()) {
        m_previousTime = before;
        m_roll.snap(0);
        m_roll.setTarget(1);
        if (dial) {
            // From where the hands stand now (mid-swing or at rest).
            if (!oldHands || !isAnimating()) {
                // At rest the springs start from the old dial's angles; in mid-swing they keep
                // their values, so the hands do not jump.
                m_hour.snap(oldHands ? oldHands->first : dial->hourAngle());
                m_minute.snap(oldHands ? oldHands->second : dial->minuteAngle());
            }
            m_hour.setTarget(dial->hourAngle());
            m_minute.setTarget(dial->minuteAngle());
        }
        m_elapsed.start();
        m_frames.start();
    } else {
        finishMotion();
    }
    // The natural size can change with the text, as from 9:59 to 10:00.
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

void ClockFaceView::finishMotion()
{
    m_frames.stop();
    m_roll.snap(1);
    // The conditional yields a temporary copy of the dial, which the const reference keeps alive
    // through the if.
    if (const std::optional<AnalogDial>& dial = m_renderer ? m_renderer->dial() : std::nullopt) {
        m_hour.snap(dial->hourAngle());
        m_minute.snap(dial->minuteAngle());
    }
}

void ClockFaceView::frame()
{
    // A stall of two seconds counts as 0.1, so the springs do not leap.
    const double seconds = std::min(m_elapsed.restart() / 1000.0, 0.1);
    m_roll.step(seconds, kRoll);
    m_hour.step(seconds, kHands);
    m_minute.step(seconds, kHands);
    // All three springs must rest before the timer stops.
    const bool settled = m_roll.isSettled(0.01) && m_hour.isSettled(0.05) && m_minute.isSettled(0.05);
    if (settled)
        finishMotion();
    update();
    Q_EMIT contentChanged();
}

QSize ClockFaceView::sizeHint() const
{
    // Rounded up, so a width of 311.2 gets 312 and nothing is cut.
    const QSizeF size = m_renderer->size();
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void ClockFaceView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ClockFaceRenderer::Motion motion;
    if (m_frames.isActive()) {
        // The roll is held within 0 and 1, while the hands' values pass unclamped, so any
        // overshoot shows.
        motion.progress = std::clamp(m_roll.value(), 0.0, 1.0);
        motion.previousTime = m_previousTime;
        if (m_renderer->dial())
            motion.handAngles = std::make_pair(m_hour.value(), m_minute.value());
    }
    m_renderer->paint(painter, QPointF(0, 0), motion);
}
