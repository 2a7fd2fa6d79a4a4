#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QDateTime>
#include <QLocale>

class ProgressBarRow;

// "Time passing": how much of the year and of the month lies behind now, as
// two labelled bars.
class ProgressWidget : public WidgetView
{
    Q_OBJECT
public:
    explicit ProgressWidget(const Palette& palette, QWidget* parent = nullptr);

    // Emits contentChanged() once, and only when a bar changes.
    void setNow(const QDateTime& now, const QLocale& locale = QLocale());

    ProgressBarRow* yearRow() const { return m_year; }
    ProgressBarRow* monthRow() const { return m_month; }

    static constexpr int kSpacing = 10;

private:
    ProgressBarRow* m_year;
    ProgressBarRow* m_month;
};
