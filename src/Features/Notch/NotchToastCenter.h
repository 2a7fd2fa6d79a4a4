#pragma once

#include "Models/NotchToastItem.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class NotchSurface;
class NotchToastModel;
class Scheduler;
class Screens;
class TimerHandle;
struct NotchGeometry;

// The one queue behind every notice: shows them one at a time below the
// notch, spaces them out, keeps at most six waiting, steps aside while the
// notch panel is in use, and builds the toast window on the first show and
// removes it 1.2 s after the last one. Main thread only.
class NotchToastCenter : public QObject
{
    Q_OBJECT
public:
    static constexpr int kQueueCap = 6;
    static constexpr int kWindowWidth = 648;
    static constexpr int kWindowHeight = 164;
    // Makes the toast window over its model (not yet on screen).
    using SurfaceFactory = std::function<std::unique_ptr<NotchSurface>(NotchToastModel&, const QRect& frame)>;

    NotchToastCenter(Scheduler& scheduler, Clock& clock, const Screens& screens, SurfaceFactory makeSurface,
        QObject* parent = nullptr);
    ~NotchToastCenter() override;

    void enqueue(const NotchToastItem& item);
    // The notch panel peeks or opened for a drop: hide the toast on screen
    // (it comes back later if it was seen only briefly) and hold the rest.
    void panelEngaged();
    // The panel's content is gone (or the panel was stopped or rebuilt):
    // the next toast shows 0.5 s later.
    void panelReleased();

    const QList<NotchToastItem>& queue() const { return m_queue; }
    const std::optional<NotchToastItem>& showing() const { return m_showing; }
    bool panelBusy() const { return m_panelBusy; }
    NotchSurface* surface() const { return m_surface.get(); }
    NotchToastModel* model() const { return m_model.get(); }

    // The window's frame for a notch: centred on it, hanging from its top.
    static QRect windowFrame(const NotchGeometry& geometry);

private:
    void showNext();
    void hide(bool fast);
    void scheduleNext(int delayMs);
    void tearDownWindow();

    Scheduler& m_scheduler;
    Clock& m_clock;
    const Screens& m_screens;
    SurfaceFactory m_makeSurface;
    QList<NotchToastItem> m_queue;
    std::unique_ptr<NotchToastModel> m_model;
    std::unique_ptr<NotchSurface> m_surface;
    std::optional<NotchToastItem> m_showing;
    std::optional<qint64> m_shownAtMs;
    std::unique_ptr<TimerHandle> m_hideWork;
    std::unique_ptr<TimerHandle> m_nextWork;
    std::unique_ptr<TimerHandle> m_teardownWork;
    std::unique_ptr<TimerHandle> m_revealWork;
    bool m_panelBusy = false;
};
