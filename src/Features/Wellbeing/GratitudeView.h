#pragma once

#include <QWidget>
#include <functional>

class MoodLog;
class QAbstractButton;
class QPlainTextEdit;

// The check-in window's content: today's line, the moods, Cancel and Save.
// Return in the field or Save stores the line (blank clears it) and closes;
// Escape or Cancel closes without saving; a mood is stored at once.
class GratitudeView : public QWidget
{
    Q_OBJECT
public:
    GratitudeView(MoodLog& log, std::function<void()> close, QWidget* parent = nullptr);

    QPlainTextEdit* field() const { return m_field; }
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refreshMoods();

    MoodLog& m_log;
    std::function<void()> m_close;
    QPlainTextEdit* m_field;
    QList<QAbstractButton*> m_moods;
};
