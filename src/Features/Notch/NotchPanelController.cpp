#include "Features/Notch/NotchPanelController.h"

#include "Core/Log.h"
#include "Core/NotificationNames.h"
#include "Features/Notch/NotchScreens.h"
#include "Features/Notch/NotchSurface.h"
#include "Features/Notch/NotchToastCenter.h"
#include "Platform/FileDragProbe.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PointerSource.h"
#include "Platform/Scheduler.h"
#include "Platform/Screens.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

NotchPanelController::NotchPanelController(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_services.center.observe(NotificationNames::zeltNotchPreview, this, [this](const Notification&) { preview(); });
}

NotchPanelController::~NotchPanelController()
{
    stop();
    // Never leave the queue held by a panel that is gone.
    releaseToasts();
}

QRectF NotchPanelController::hotZone(const NotchGeometry& g)
{
    const QSizeF n = g.notchSize;
    // From the screen's edge, so a pointer thrown against the top finds the
    // notch though a top panel pushed it down.
    const double top = std::min(g.screenTop, g.top);
    return QRectF(g.centerX - n.width() / 2 - 10, top, n.width() + 20, g.top - top + n.height() + 2);
}

QRectF NotchPanelController::dropZone(const NotchGeometry& g)
{
    const QSizeF n = g.notchSize;
    return QRectF(g.centerX - n.width() / 2 - 90, g.top, n.width() + 180, n.height() + 70);
}

QRect NotchPanelController::windowFrame(const NotchGeometry& g)
{
    const double width = g.maxPanelSize.width() + 88;
    const double height = g.maxPanelSize.height() + 44;
    // std::round takes halves away from zero.
    return QRect(int(std::round(g.centerX - width / 2)), int(std::round(g.top)), int(std::round(width)),
        int(std::round(height)));
}

bool NotchPanelController::contains(const QRectF& rect, const QPointF& point)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

int NotchPanelController::reportIntervalFor(double distance)
{
    // A flick crosses about four points a millisecond.
    constexpr double kPointsPerMs = 4;
    return std::clamp(int(distance / kPointsPerMs), kNearReportMs, 250);
}

void NotchPanelController::start()
{
    if (m_started)
        return;
    m_started = true;
    build();
    PointerSource& pointer = m_services.pointer;
    FileDragProbe& drags = m_services.drags;
    drags.start();
    m_dragCountAtMouseDown = drags.changeCount();
    m_pointerConnections = {
        connect(&pointer, &PointerSource::leftButtonPressed, this,
            [this] {
                // The drag and the pointer are heard on separate channels:
                // on a busy machine a drag's start can be read before the
                // press that began it. One that began after this press is
                // this press's drag.
                const quint64 count = m_services.drags.changeCount();
                m_dragCountAtMouseDown = count > 0 && dragBeganSincePress() ? count - 1 : count;
                m_fileDragActive = false;
                detectFileDrag();
            }),
        connect(&pointer, &PointerSource::leftButtonReleased, this,
            [this] {
                m_fileDragActive = false;
                updateDragPoll();
                cursorMoved();
            }),
        connect(&pointer, &PointerSource::moved, this,
            [this](bool leftHeld) {
                if (leftHeld)
                    detectFileDrag();
                cursorMoved();
            }),
        // The drag's types may be known only after the pointer has moved
        // towards the notch.
        connect(&drags, &FileDragProbe::dragStarted, this,
            [this] {
                if (m_services.pointer.leftButtonDown()) {
                    detectFileDrag();
                    cursorMoved();
                }
            }),
    };
    if (!pointer.start())
        qCWarning(lcNotch) << "no global pointer events; the panel follows the pointer only while Kivo is active";
    updateActivePoll();
    qCInfo(lcNotch, "started (model: %d)", m_model ? 1 : 0);
}

void NotchPanelController::stop()
{
    if (!m_started && !m_surface)
        return;
    for (const QMetaObject::Connection& connection : std::as_const(m_pointerConnections))
        disconnect(connection);
    m_pointerConnections.clear();
    if (m_started) {
        m_services.pointer.stop();
        m_services.drags.stop();
    }
    m_started = false;
    updateActivePoll();
    qCInfo(lcNotch, "stopped");
    cancelTimers();
    tearDownWindow();
    m_model.reset();
    m_screenID.reset();
    releaseToasts();
}

void NotchPanelController::setApplicationActive(bool active)
{
    m_appActive = active;
    updateActivePoll();
}

void NotchPanelController::updateActivePoll()
{
    if (m_started && m_appActive) {
        if (!m_activePoll)
            m_activePoll
                = m_services.scheduler.repeating(std::chrono::milliseconds(kActivePollMs), [this] { cursorMoved(); });
        return;
    }
    m_activePoll.reset();
}

void NotchPanelController::build()
{
    const std::optional<ScreenInfo> screen = NotchScreens::target(m_services.screens);
    if (!screen) {
        qCCritical(lcNotch, "build: no target screen");
        return;
    }
    const NotchGeometry g = NotchGeometry::measure(*screen);
    auto model = std::make_unique<NotchPanelModel>(g);
    std::unique_ptr<NotchSurface> surface = m_services.makeSurface(*model, windowFrame(g));
    // The window goes before the model it observes.
    m_surface.reset();
    m_model = std::move(model);
    m_surface = std::move(surface);
    m_screenID = NotchScreens::id(*screen);
}

void NotchPanelController::cursorMoved()
{
    if (!m_model) {
        if (!m_loggedNoModel) {
            m_loggedNoModel = true;
            qCCritical(lcNotch, "cursor moved but there is no panel model");
        }
        return;
    }
    const QPointF p = m_services.pointer.position();
    const NotchGeometry& g = m_model->geometry();
    const bool hot = contains(hotZone(g), p);
    // Far from the notch with the panel closed, the pointer needs hearing
    // of less often; motion all over the screen then costs little.
    const QRectF drop = dropZone(g);
    const double dx = std::max({drop.left() - p.x(), 0.0, p.x() - drop.right()});
    const double dy = std::max({drop.top() - p.y(), 0.0, p.y() - drop.bottom()});
    const bool closedAndIdle = m_model->phase() == NotchPanelModel::Phase::closed && !m_fileDragActive;
    m_services.pointer.setReportInterval(closedAndIdle ? reportIntervalFor(std::hypot(dx, dy)) : kNearReportMs);
    if (m_fileDragActive && m_model->phase() != NotchPanelModel::Phase::open && contains(dropZone(g), p)) {
        openForDrop();
        return;
    }
    switch (m_model->phase()) {
    case NotchPanelModel::Phase::closed:
        if (hot)
            peek();
        break;
    case NotchPanelModel::Phase::peek:
        if (!hot && !m_previewing)
            close();
        break;
    case NotchPanelModel::Phase::open: {
        const QRectF openRect = m_model->openRectOnScreen();
        const bool inside = contains(openRect, p);
        if (m_surface)
            m_surface->setIgnoresMouse(!inside);
        // A menu a widget opened from the panel may reach beyond it: the
        // panel stays while it is open, or the menu would go with it.
        const bool menuOpen = QApplication::activePopupWidget() != nullptr;
        if (hot || inside || menuOpen || contains(openRect.adjusted(-14, -14, 14, 14), p)) {
            m_previewing = false;
            m_closeWork.reset();
        } else if (!m_closeWork && !m_previewing) {
            // The grace counts from the first exit: movement outside never
            // pushes it back.
            const int grace = (m_openedForDrop && m_fileDragActive) ? kDropGraceMs : kGraceMs;
            m_closeWork = m_services.scheduler.singleShot(std::chrono::milliseconds(grace), [this] {
                m_closeWork.reset();
                close();
            });
        }
        break;
    }
    }
}

bool NotchPanelController::dragBeganSincePress() const
{
    const quint32 pressed = m_services.pointer.lastPressTime();
    const quint32 began = m_services.drags.latestDragTime();
    // Both clocks wrap; a time unknown to either says nothing.
    return pressed != 0 && began != 0 && qint32(began - pressed) >= 0;
}

void NotchPanelController::detectFileDrag()
{
    if (m_fileDragActive)
        return;
    const quint64 count = m_services.drags.changeCount();
    if (count == m_dragCountAtMouseDown)
        return;
    m_dragCountAtMouseDown = count;
    if (m_services.drags.carriesFiles())
        m_fileDragActive = m_services.acceptsDrops && m_services.acceptsDrops();
    updateDragPoll();
}

void NotchPanelController::updateDragPoll()
{
    // A drag source holds the pointer, and not every way of moving it under
    // a grab tells of the move (a warped pointer, some input servers): while
    // a file drag goes on and the panel is not open for it, the pointer is
    // asked where it is, so one that rests at the notch opens it all the same.
    const bool wanted = m_started && m_fileDragActive && m_model && m_model->phase() != NotchPanelModel::Phase::open;
    if (!wanted) {
        m_dragPoll.reset();
        return;
    }
    if (!m_dragPoll) {
        m_dragPoll = m_services.scheduler.repeating(std::chrono::milliseconds(kDragPollMs), [this] {
            if (!m_services.pointer.leftButtonDown()) {
                m_fileDragActive = false;
                updateDragPoll();
                return;
            }
            cursorMoved();
        });
    }
}

void NotchPanelController::peek()
{
    const bool hasContent = m_services.hasContent && m_services.hasContent();
    if (!m_model || !m_surface || !hasContent) {
        qCInfo(lcNotch, "peek skipped (model %d, window %d, content %d)", m_model ? 1 : 0, m_surface ? 1 : 0,
            hasContent ? 1 : 0);
        return;
    }
    qCInfo(lcNotch, "peek");
    m_teardownWork.reset();
    engageToasts();
    m_surface->orderFront();
    m_model->setContentMounted(true);
    m_model->setPhase(NotchPanelModel::Phase::peek, NotchMotion::Kind::peekSpring);
    m_openWork = m_services.scheduler.singleShot(std::chrono::milliseconds(kDwellMs), [this] {
        m_openWork.reset();
        if (m_model && m_model->phase() == NotchPanelModel::Phase::peek
            && (contains(hotZone(m_model->geometry()), m_services.pointer.position()) || m_previewing))
            open();
    });
}

void NotchPanelController::open()
{
    if (!m_model)
        return;
    const QSizeF content = m_model->contentSize();
    qCInfo(lcNotch, "open (content %ldx%ld, scale %f)", long(content.width()), long(content.height()),
        m_model->fitScale());
    m_model->setPhase(NotchPanelModel::Phase::open, NotchMotion::Kind::openSpring);
    startWatchdog();
}

void NotchPanelController::openForDrop()
{
    if (!m_model || !m_surface)
        return;
    m_teardownWork.reset();
    m_openWork.reset();
    m_closeWork.reset();
    engageToasts();
    m_openedForDrop = true;
    m_dragPoll.reset();
    m_surface->orderFront();
    m_surface->setIgnoresMouse(false);
    m_model->setContentMounted(true);
    open();
}

void NotchPanelController::close()
{
    if (!m_model || m_model->phase() == NotchPanelModel::Phase::closed)
        return;
    m_openWork.reset();
    m_closeWork.reset();
    m_watchdog.reset();
    m_previewing = false;
    m_openedForDrop = false;
    if (m_surface)
        m_surface->setIgnoresMouse(true);
    m_model->setPhase(NotchPanelModel::Phase::closed, NotchMotion::Kind::closeSpring);
    scheduleTeardown(kTeardownMs);
}

void NotchPanelController::startWatchdog()
{
    m_watchdog = m_services.scheduler.repeating(std::chrono::milliseconds(kWatchdogMs), [this] { cursorMoved(); });
}

void NotchPanelController::scheduleTeardown(int delayMs)
{
    m_teardownWork = m_services.scheduler.singleShot(std::chrono::milliseconds(delayMs), [this] {
        if (!m_model || m_model->phase() != NotchPanelModel::Phase::closed)
            return;
        m_teardownWork.reset();
        // A drag that started on the panel's content still needs it.
        if (m_services.pointer.leftButtonDown()) {
            scheduleTeardown(kHeldButtonRetryMs);
            return;
        }
        m_model->setContentMounted(false);
        if (m_surface)
            m_surface->orderOut();
        releaseToasts();
    });
}

void NotchPanelController::preview()
{
    if (!m_started || !m_model)
        return;
    m_previewing = true;
    switch (m_model->phase()) {
    case NotchPanelModel::Phase::closed:
        peek();
        break;
    case NotchPanelModel::Phase::peek:
        open();
        break;
    case NotchPanelModel::Phase::open:
        break;
    }
    // A newer preview replaces this timer, so an earlier request never
    // closes the panel that a later one is still showing.
    m_previewWork = m_services.scheduler.singleShot(std::chrono::milliseconds(kPreviewMs), [this] {
        m_previewWork.reset();
        if (!m_previewing || !m_model)
            return;
        m_previewing = false;
        if (!contains(m_model->openRectOnScreen(), m_services.pointer.position()))
            close();
    });
}

void NotchPanelController::screensChanged()
{
    if (!m_started)
        return;
    const std::optional<ScreenInfo> target = NotchScreens::target(m_services.screens);
    if (!target)
        return;
    if (!m_screenID || *m_screenID != NotchScreens::id(*target) || !m_surface) {
        cancelTimers();
        tearDownWindow();
        releaseToasts();
        build();
        return;
    }
    if (!m_model)
        return;
    const NotchGeometry g = NotchGeometry::measure(*target);
    if (g != m_model->geometry()) {
        m_model->setGeometry(g);
        m_surface->setFrame(windowFrame(g));
    }
}

void NotchPanelController::cancelTimers()
{
    m_dragPoll.reset();
    m_openWork.reset();
    m_closeWork.reset();
    m_teardownWork.reset();
    m_watchdog.reset();
    m_previewWork.reset();
    m_previewing = false;
}

void NotchPanelController::tearDownWindow()
{
    if (m_surface)
        m_surface->orderOut();
    m_surface.reset();
    // The window a drag opened is gone; the next one opens for a drop only
    // when a drag opens it, or a hover-opened panel would get the longer
    // grace once a file is dragged out of it.
    m_openedForDrop = false;
}

void NotchPanelController::engageToasts()
{
    m_toastsEngaged = true;
    m_services.toasts.panelEngaged();
}

void NotchPanelController::releaseToasts()
{
    if (!m_toastsEngaged)
        return;
    m_toastsEngaged = false;
    m_services.toasts.panelReleased();
}
