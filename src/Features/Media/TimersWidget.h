#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QList>
#include <memory>

class AppState;
class Clock;
class NotchIconButton;
class NotchPillButton;
class PreferencesStore;
class Scheduler;
class TimerHandle;
class TimersStore;

// The running quick timers, each with a ring that empties as it runs down,
// the time left and its length. The notch copy adds "+1" and cancel buttons
// per timer and the preset pills; the desktop column takes no clicks, so it
// shows only the countdowns. While a timer runs the widget redraws every
// second.
class TimersWidget : public WidgetView
{
    Q_OBJECT
public:
    TimersWidget(const Palette& palette, bool inNotch, TimersStore& store, Clock& clock, Scheduler& scheduler,
        QWidget* parent = nullptr);
    ~TimersWidget() override;

    // Something to show while a timer runs; in the notch also with none, as
    // the pills then start one.
    static bool hasContent(const TimersStore& store, const PreferencesStore& prefs);

    // The ring's filled share for a timer with the given time left.
    static double ringFraction(double remainingSeconds, double duration);
    // The countdown as the row shows it: rounded up to whole seconds.
    static QString remainingText(double remainingSeconds);

    QString headerText() const;
    const QList<NotchPillButton*>& presetPills() const { return m_presets; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kNotchWidth = 262;
    static constexpr int kDesktopWidth = 250;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct RowButtons {
        NotchPillButton* addMinute = nullptr;
        NotchIconButton* cancel = nullptr;
    };

    void rebuild();
    void tick();
    double rowTop(int index) const;
    double presetsTop() const;

    Palette m_palette;
    bool m_inNotch;
    TimersStore& m_store;
    Clock& m_clock;
    Scheduler& m_scheduler;
    std::unique_ptr<TimerHandle> m_ticker;
    QList<RowButtons> m_rowButtons;
    QList<NotchPillButton*> m_presets;
};
