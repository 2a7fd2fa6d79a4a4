#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QDateTime>

class AppState;
class Clock;
class PreferencesStore;
class QAbstractButton;
class QPainterPath;
class WaterLog;
class WellbeingSettings;

// Today's water: a drop that fills with the day's progress, the progress
// text and a status line (goal and streak, or the last glass). In the notch
// it also offers a plus button and, once a glass is logged today, "Undo".
class WaterWidget : public WidgetView
{
    Q_OBJECT
public:
    WaterWidget(const Palette& palette, bool inNotch, AppState& state, WaterLog& log, WellbeingSettings& settings,
        Clock& clock, QWidget* parent = nullptr);

    static bool hasContent(const AppState&, const PreferencesStore&) { return true; }

    // The status line under the progress.
    static QString status(const WaterLog& log, const QDateTime& now, bool inNotch);
    // "just now", "12 min ago", "1h 5m ago".
    static QString age(const QDateTime& lastLogged, const QDateTime& now);
    // The drop outline for a rectangle.
    static QPainterPath dropShape(const QRectF& rect);

    QString headline() const { return m_headline; }
    QString statusText() const { return m_status; }
    QAbstractButton* plusButton() const { return m_plus; }
    QAbstractButton* undoButton() const { return m_undo; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeButtons();
    QSize undoSize() const;

    Palette m_palette;
    bool m_inNotch;
    WaterLog& m_log;
    Clock& m_clock;
    QString m_headline;
    QString m_status;
    double m_fraction = 0;
    QAbstractButton* m_plus = nullptr;
    QAbstractButton* m_undo = nullptr;
};
