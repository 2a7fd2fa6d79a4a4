#pragma once

#include "Features/Notch/NotchPanelModel.h"

#include <QObject>
#include <QPointF>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

class FileDragProbe;
class NotchSurface;
class NotchToastCenter;
class NotificationCenter;
class PointerSource;
class Scheduler;
class Screens;
class TimerHandle;

// Owns the notch panel: its window, its model and the hover state machine.
// The panel peeks when the pointer reaches the notch, springs open after a
// short dwell, stays open while the pointer is over it and tucks back a
// short grace after it leaves; a file drag towards the notch opens it at
// once for the file shelf (also where the pointer came to rest without a
// report of the move); "zelt.notch.preview" shows it for a moment; and
// while it is in use the toast queue holds its notices. Main thread only.
class NotchPanelController : public QObject
{
    Q_OBJECT
public:
    using SurfaceFactory = std::function<std::unique_ptr<NotchSurface>(NotchPanelModel&, const QRect& frame)>;

    struct Services {
        Scheduler& scheduler;
        const Screens& screens;
        PointerSource& pointer;
        FileDragProbe& drags;
        NotchToastCenter& toasts;
        NotificationCenter& center;
        // Some widget placed in the notch has something to show.
        std::function<bool()> hasContent;
        // The file shelf takes drops (it is placed in the notch).
        std::function<bool()> acceptsDrops;
        SurfaceFactory makeSurface;
    };

    static constexpr int kDwellMs = 110;
    static constexpr int kGraceMs = 220;
    static constexpr int kDropGraceMs = 550;
    static constexpr int kTeardownMs = 500;
    static constexpr int kHeldButtonRetryMs = 300;
    static constexpr int kPreviewMs = 2800;
    static constexpr int kWatchdogMs = 150;
    static constexpr int kActivePollMs = 100;
    static constexpr int kDragPollMs = 50;

    explicit NotchPanelController(Services services, QObject* parent = nullptr);
    ~NotchPanelController() override;

    void start();
    void stop();
    void screensChanged();
    // The pointer is also polled while the application is active.
    void setApplicationActive(bool active);

    bool isStarted() const { return m_started; }
    NotchPanelModel* model() const { return m_model.get(); }
    NotchSurface* surface() const { return m_surface.get(); }
    bool previewing() const { return m_previewing; }
    bool fileDragActive() const { return m_fileDragActive; }

    // The zones, from the model's geometry (global coordinates, y down).
    static QRectF hotZone(const NotchGeometry& g);
    static QRectF dropZone(const NotchGeometry& g);
    // The window's frame for a geometry.
    static QRect windowFrame(const NotchGeometry& g);
    // Half-open containment: the right and bottom edges are outside.
    static bool contains(const QRectF& rect, const QPointF& point);
    // How often a closed panel needs to hear of the pointer when it is
    // `distance` points from the drop zone: no sooner than a fast flick
    // could bring it there, and at least every 250 ms.
    static int reportIntervalFor(double distance);
    static constexpr int kNearReportMs = 30;

    // The event handling of the pointer's signals (public for tests that
    // drive the state machine without a pointer source).
    void cursorMoved();

private:
    void build();
    void preview();
    void updateActivePoll();
    bool dragBeganSincePress() const;
    void detectFileDrag();
    void updateDragPoll();
    void peek();
    void open();
    void openForDrop();
    void close();
    void startWatchdog();
    void scheduleTeardown(int delayMs);
    void cancelTimers();
    void tearDownWindow();
    void engageToasts();
    void releaseToasts();

    Services m_services;
    std::unique_ptr<NotchPanelModel> m_model;
    std::unique_ptr<NotchSurface> m_surface;
    std::optional<QString> m_screenID;
    bool m_started = false;
    bool m_appActive = false;
    QList<QMetaObject::Connection> m_pointerConnections;
    std::unique_ptr<TimerHandle> m_watchdog;
    std::unique_ptr<TimerHandle> m_activePoll;
    std::unique_ptr<TimerHandle> m_dragPoll;
    bool m_loggedNoModel = false;
    std::unique_ptr<TimerHandle> m_openWork;
    std::unique_ptr<TimerHandle> m_closeWork;
    std::unique_ptr<TimerHandle> m_teardownWork;
    std::unique_ptr<TimerHandle> m_previewWork;
    bool m_previewing = false;
    quint64 m_dragCountAtMouseDown = 0;
    bool m_fileDragActive = false;
    bool m_openedForDrop = false;
    // The toast queue is held by this panel: set by every engage, cleared
    // by the one release that answers it.
    bool m_toastsEngaged = false;
};
