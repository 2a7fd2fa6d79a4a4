#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <memory>

class Clock;
class NowPlayingControls;
class NowPlayingStore;
class Scheduler;
class TimerHandle;

// The track now playing: its artwork (or a tinted placeholder) with a pause
// badge while paused, the title, the artist and album, and the progress.
// The notch copy is a little smaller and adds previous, play/pause and next;
// the desktop column takes no clicks, so it shows no buttons. While a track
// plays the progress redraws every second.
class NowPlayingWidget : public WidgetView
{
    Q_OBJECT
public:
    NowPlayingWidget(const Palette& palette, bool inNotch, NowPlayingStore& store, Clock& clock, Scheduler& scheduler,
        QWidget* parent = nullptr);
    ~NowPlayingWidget() override;

    // The artist and album, those given, at most two on the desktop and one
    // in the notch, joined with " · ".
    QString subtitle() const;
    // The line under the subtitle when there is no progress bar: "Playing",
    // "Paused".
    QString statusText() const;
    bool showsProgress() const;

    // Previous, play/pause and next; only in the notch.
    NowPlayingControls* controls() const { return m_controls; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void paintArtwork(QPainter& painter, const QRectF& square) const;
    double artworkSize() const { return m_inNotch ? 84 : 64; }
    double textWidth() const { return m_inNotch ? 220 : 240; }

    Palette m_palette;
    bool m_inNotch;
    NowPlayingStore& m_store;
    Clock& m_clock;
    Scheduler& m_scheduler;
    std::unique_ptr<TimerHandle> m_ticker;
    NowPlayingControls* m_controls = nullptr;
};
