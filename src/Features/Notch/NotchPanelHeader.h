#pragma once

#include "Models/BatteryInfo.h"

#include <QColor>
#include <QWidget>

class AppState;

// The panel's top line, exactly as tall as the notch: the date on the left
// of the notch, the battery on the right, in a dim white.
class NotchPanelHeader : public QWidget
{
    Q_OBJECT
public:
    NotchPanelHeader(AppState& state, double notchWidth, double notchHeight, QWidget* parent = nullptr);

    static QString batterySymbol(const BatteryInfo& battery);
    static QColor batteryTint(const BatteryInfo& battery);
    // "EEE d MMM" in the user's locale, e.g. "Tue 14 Jan".
    static QString dateText(const QDateTime& now);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppState& m_state;
    double m_notchWidth;
    double m_notchHeight;
};
