/*
 * Runs notices through a queue with one on screen at a time. showNext gives the first waiting
 * toast to the model and sets timers to reveal and hide it; hide then schedules either the next
 * toast or the removal of the window. An engaged panel blocks showNext until panelReleased
 * schedules it again.
 */
#include "Features/Notch/NotchToastCenter.h"

#include "Features/Notch/NotchGeometry.h"
#include "Features/Notch/NotchScreens.h"
#include "Features/Notch/NotchSurface.h"
#include "Features/Notch/NotchToastModel.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "Platform/Screens.h"

#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr auto kGapBetweenToasts = 550ms;
constexpr auto kAfterPanel = 500ms;
constexpr auto kWindowLinger = 1200ms;
// A toast seen for less than this when the panel takes over is shown again.
constexpr qint64 kSeenMs = 1600;

} // namespace

NotchToastCenter::NotchToastCenter(
    Scheduler& scheduler, Clock& clock, const Screens& screens, SurfaceFactory makeSurface, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_screens(screens)
    , m_makeSurface(std::move(makeSurface))
{
}

NotchToastCenter::~NotchToastCenter() = default;

QRect NotchToastCenter::windowFrame(const NotchGeometry& geometry)
{
    // Halves round away from zero, as the panel's frame does.
    const int x = int(std::round(geometry.centerX - kWindowWidth / 2.0));
    return QRect(x, int(std::round(geometry.top)), kWindowWidth, kWindowHeight);
}

void NotchToastCenter::enqueue(const NotchToastItem& item)
{
    if (m_showing && m_showing->saysSameAs(item))
        return;
    for (const NotchToastItem& waiting : std::as_const(m_queue)) {
        if (waiting.saysSameAs(item))
            return;
    }
    m_queue.append(item);
    // The oldest waiting toast gives way to the newest.
    while (m_queue.size() > kQueueCap)
        m_queue.removeFirst();
    // A set m_nextWork means the next toast is already scheduled; showing one now would cut the
    // gap short.
    if (!m_showing && !m_nextWork)
        showNext();
}

void NotchToastCenter::showNext()
{
    if (m_panelBusy || m_showing || m_queue.isEmpty())
        return;
    const std::optional<ScreenInfo> screen = NotchScreens::target(m_screens);
    // The toast is still in the queue here, so it waits for a later call instead of being lost.
    if (!screen)
        return;
    const NotchToastItem item = m_queue.takeFirst();
    const NotchGeometry geometry = NotchGeometry::measure(*screen);
    // A window that is only lingering is used again.
    m_teardownWork.reset();
    if (!m_surface || !m_model) {
        // The surface was made over the model, so it has to go before the model is replaced;
        // tearDownWindow keeps the same order.
        m_surface.reset();
        m_model = std::make_unique<NotchToastModel>(geometry);
        m_surface = m_makeSurface(*m_model, windowFrame(geometry));
    }
    if (m_model->geometry() != geometry) {
        m_model->setGeometry(geometry);
        m_surface->setFrame(windowFrame(geometry));
    }
    m_surface->setIgnoresMouse(true);
    m_showing = item;
    m_shownAtMs = m_clock.monotonicMs();
    m_model->setToast(item);
    m_surface->orderFront();
    // One turn later, so the new content is laid out before the spring
    // starts. A toast hidden in between (the panel engaged at once) must
    // not come out after all.
    m_revealWork = m_scheduler.singleShot(0ms, [this, id = item.id] {
        m_revealWork.reset();
        if (m_model && m_showing && m_showing->id == id)
            m_model->setShown(true, NotchMotion::Kind::toastIn);
    });
    // The duration is in seconds: 2.5 becomes 2500 ms.
    m_hideWork = m_scheduler.singleShot(
        std::chrono::milliseconds(qint64(std::llround(item.duration() * 1000))), [this] { hide(false); });
}

void NotchToastCenter::hide(bool fast)
{
    m_hideWork.reset();
    if (!m_model || !m_showing)
        return;
    m_revealWork.reset();
    // The model keeps its item, so the content animates out.
    m_model->setShown(false, fast ? NotchMotion::Kind::toastFastOut : NotchMotion::Kind::toastOut);
    m_showing.reset();
    m_shownAtMs.reset();
    // With the panel busy, waiting toasts do not keep the window; it is removed after the linger
    // and built again when needed.
    if (!m_queue.isEmpty() && !m_panelBusy) {
        scheduleNext(int(kGapBetweenToasts.count()));
        return;
    }
    m_teardownWork = m_scheduler.singleShot(kWindowLinger, [this] {
        if (m_showing)
            return;
        m_teardownWork.reset();
        tearDownWindow();
    });
}

void NotchToastCenter::tearDownWindow()
{
    if (m_surface)
        m_surface->orderOut();
    m_surface.reset();
    m_model.reset();
}

void NotchToastCenter::scheduleNext(int delayMs)
{
    m_nextWork = m_scheduler.singleShot(std::chrono::milliseconds(delayMs), [this] {
        m_nextWork.reset();
        showNext();
    });
}

void NotchToastCenter::panelEngaged()
{
    // Set before hide, which would otherwise schedule the next toast.
    m_panelBusy = true;
    m_nextWork.reset();
    if (!m_showing)
        return;
    // Has to happen before hide clears m_showing. A toast seen for 1000 ms returns to the front of
    // the queue, one seen for 1600 ms does not.
    if (m_shownAtMs && m_clock.monotonicMs() - *m_shownAtMs < kSeenMs)
        m_queue.prepend(*m_showing);
    hide(true);
}

void NotchToastCenter::panelReleased()
{
    // A release without an engagement must not restart the delay of a toast already scheduled.
    if (!m_panelBusy)
        return;
    m_panelBusy = false;
    scheduleNext(int(kAfterPanel.count()));
}
