#pragma once

#include "Models/CountdownEvent.h"

#include <QList>
#include <QWidget>

class Clock;
class PreferencesStore;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class SettingsButton;
class QVBoxLayout;

// The editor of the user's event countdowns, shown as the options of the
// countdowns widget: the stored events with their next date and a delete
// button each, and a one-line form that adds one. The list lives in the
// preferences; the card reads it on every change, so edits made elsewhere
// show at once. The form starts empty, one-time, seven days from now.
class EventCountdownsCard : public QWidget
{
    Q_OBJECT
public:
    EventCountdownsCard(PreferencesStore& prefs, Clock& clock, QWidget* parent = nullptr);

    static QString recurrenceName(CountdownRecurrence recurrence);
    // Spaces and tabs trimmed from both ends (line breaks kept).
    static QString trimmed(const QString& title);
    // "Mar 9, 2026, 9:00 AM" in the locale's style.
    static QString dateText(const QDateTime& date, const QLocale& locale);

    QLineEdit* titleField() const { return m_title; }
    QDateTimeEdit* dateField() const { return m_date; }
    QComboBox* recurrenceField() const { return m_recurrence; }
    SettingsButton* addButton() const { return m_add; }
    // The rows shown now, one per stored event.
    QList<QWidget*> rows() const { return m_rows; }

    void add();
    void remove(const QUuid& id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildRows();

    PreferencesStore& m_prefs;
    Clock& m_clock;
    QVBoxLayout* m_list;
    QList<QWidget*> m_rows;
    QLineEdit* m_title;
    QDateTimeEdit* m_date;
    QComboBox* m_recurrence;
    SettingsButton* m_add;
};
