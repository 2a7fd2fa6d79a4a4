#pragma once

#include <QPointer>
#include <QWidget>

class MoodLog;
class QPlainTextEdit;
class Screens;

// The check-in window: a field for today's line (one small good thing about
// the day), the five moods, Cancel and Save. Built when shown and dropped
// when closed; showing it while it is open refills the field from the saved
// line, places it again and brings it to the front.
class GratitudeWindow
{
public:
    GratitudeWindow(MoodLog& log, Screens& screens);
    ~GratitudeWindow();

    void show();
    // The open window, null when none is.
    QWidget* window() const { return m_window; }

    // Placement on a work area: centred, 60 points below its top.
    static QPoint placement(const QRect& workArea, const QSize& size);

private:
    MoodLog& m_log;
    Screens& m_screens;
    QPointer<QWidget> m_window;
};
