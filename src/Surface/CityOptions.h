#pragma once

#include <QWidget>

class Defaults;
class LocationManager;
class QLabel;
class QLineEdit;

// The weather's options under its row in the settings window: the city the
// forecasts are for while no location service gives a fix, typed and
// looked up in the offline list of cities. Empty goes back to the time
// zone's city.
class CityOptions : public QWidget
{
    Q_OBJECT
public:
    CityOptions(LocationManager& location, Defaults& defaults, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QString status() const;

private:
    void apply();

    LocationManager& m_location;
    Defaults& m_defaults;
    QLineEdit* m_field;
    QLabel* m_status;
};
