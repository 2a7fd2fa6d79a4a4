#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QDateTime>
#include <QList>

class AppState;
class Clock;
class FocusSession;
class PreferencesStore;
class QTimer;
class WBPillButton;
class WellbeingSettings;

// The focus session at a glance: a ring with the time left, a label, a
// headline and a detail line. Only the notch copy has buttons (start 25,
// 50 or the user's own length; pause or resume, add 5 minutes, stop), and
// only it counts down by the second; the desktop copy counts minutes.
class FocusWidget : public WidgetView
{
    Q_OBJECT
public:
    struct Texts {
        QString label;
        QString headline;
        QString detail;
        QString centre; // empty while idle
        bool operator==(const Texts&) const = default;
    };

    FocusWidget(const Palette& palette, bool inNotch, AppState& state, FocusSession& focus, WellbeingSettings& settings,
        PreferencesStore& prefs, Clock& clock, QWidget* parent = nullptr);

    static bool hasContent(const AppState&, const PreferencesStore&) { return true; }

    static Texts texts(const FocusSession& focus, const QDateTime& at, bool inNotch, bool use24HourClock);
    // Seconds rounded up, as "m:ss" with whole minutes (240:00).
    static QString clock(double seconds);

    const Texts& shown() const { return m_texts; }
    QList<WBPillButton*> buttons() const { return m_buttons; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void rebuildButtons();
    int rowHeight() const;

    Palette m_palette;
    bool m_inNotch;
    FocusSession& m_focus;
    WellbeingSettings& m_settings;
    PreferencesStore& m_prefs;
    Clock& m_clock;
    Texts m_texts;
    double m_progress = 0;
    QString m_buttonState;
    QList<WBPillButton*> m_buttons;
    QTimer* m_second;
};
