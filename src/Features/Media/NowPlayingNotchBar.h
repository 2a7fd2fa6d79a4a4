#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <memory>

class Clock;
class EqualizerBars;
class NowPlayingControls;
class NowPlayingStore;
class ReduceMotion;
class Scheduler;
class TimerHandle;

// The compact now-playing bar across the top of the notch panel: artwork,
// title and one subtitle, then the progress with its times (or bouncing
// bars when the player gives no length or position), then previous,
// play/pause and next. It draws nothing while no track is known.
class NowPlayingNotchBar : public WidgetView
{
    Q_OBJECT
public:
    NowPlayingNotchBar(const Palette& palette, NowPlayingStore& store, Clock& clock, Scheduler& scheduler,
        ReduceMotion& motion, QWidget* parent = nullptr);
    ~NowPlayingNotchBar() override;

    QString title() const;
    // The artist, else the album, else the player's name.
    QString subtitle() const;
    // A length and a position are known, so the times and a bar show.
    bool showsProgress() const;
    // The elapsed and the remaining time as shown now ("1:05", "-2:10").
    std::pair<QString, QString> times() const;

    EqualizerBars* equalizer() const { return m_equalizer; }
    NowPlayingControls* controls() const { return m_controls; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void place();
    double titleWidth() const;
    // Where the progress or the bars go: between the titles and the buttons.
    QRectF middle() const;

    Palette m_palette;
    NowPlayingStore& m_store;
    Clock& m_clock;
    Scheduler& m_scheduler;
    EqualizerBars* m_equalizer;
    NowPlayingControls* m_controls;
    std::unique_ptr<TimerHandle> m_ticker;
};
