#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QDateTime>
#include <QList>
#include <optional>

class Clock;
class GratitudeWindow;
class MoodLog;
class PreferencesStore;
class AppState;
class QAbstractButton;
class WellbeingSettings;

// The daily check-in: today's mood (or a dotted circle), the streak and,
// where the user allows it on the desktop, the latest line. In the notch it
// is interactive: five mood buttons check in with a click, and a pill opens
// the check-in window.
class MoodWidget : public WidgetView
{
    Q_OBJECT
public:
    struct Texts {
        QString headline;
        QString detail;
        // The quoted line and its day word; empty when none is shown.
        QString line;
        QString lineDay;
        bool operator==(const Texts&) const = default;
    };

    MoodWidget(const Palette& palette, bool inNotch, MoodLog& log, WellbeingSettings& settings,
        GratitudeWindow& gratitude, Clock& clock, QWidget* parent = nullptr);

    static bool hasContent(const AppState&, const PreferencesStore&) { return true; }
    static Texts texts(const MoodLog& log, const QDateTime& now, bool inNotch, bool showLineOnDesktop);

    const Texts& shown() const { return m_texts; }
    QList<QAbstractButton*> moodButtons() const { return m_moodButtons; }
    QAbstractButton* lineButton() const { return m_lineButton; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeButtons();
    double headerBottom() const;
    double lineHeight() const;

    Palette m_palette;
    bool m_inNotch;
    MoodLog& m_log;
    WellbeingSettings& m_settings;
    Clock& m_clock;
    Texts m_texts;
    QString m_todayIcon;
    QColor m_todayTint;
    QList<QAbstractButton*> m_moodButtons;
    QAbstractButton* m_lineButton = nullptr;
};
