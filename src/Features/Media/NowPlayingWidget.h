#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <memory>

class Clock;
class NowPlayingStore;
class Scheduler;
class TimerHandle;

// The track now playing: its artwork (or a tinted placeholder) with a pause
// badge while paused, the title, the artist and album, and the progress.
// It shows on the desktop, whose column takes no clicks, so it has no
// buttons; the notch shows the now-playing bar instead. While a track plays
// the progress redraws every second.
class NowPlayingWidget : public WidgetView
{
    Q_OBJECT
public:
    NowPlayingWidget(
        const Palette& palette, NowPlayingStore& store, Clock& clock, Scheduler& scheduler, QWidget* parent = nullptr);
    ~NowPlayingWidget() override;

    // The artist and album, those given, joined with " · ".
    QString subtitle() const;
    // The line under the subtitle when there is no progress bar: "Playing",
    // "Paused".
    QString statusText() const;
    bool showsProgress() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void paintArtwork(QPainter& painter, const QRectF& square) const;

    Palette m_palette;
    NowPlayingStore& m_store;
    Clock& m_clock;
    Scheduler& m_scheduler;
    std::unique_ptr<TimerHandle> m_ticker;
};
