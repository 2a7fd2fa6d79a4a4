#pragma once

#include "Features/Everyday/EverydayView.h"
#include "Features/Everyday/HourlyChart.h"
#include "Platform/GeoCoordinate.h"

#include <functional>
#include <optional>

class AppState;
class EverydayStore;
class PreferencesStore;

// The next hours of the local forecast: the place in the header, a pill with
// the rain or snow outlook, and a chart of up to 12 hourly columns (weather
// symbol, smoothed temperature curve with a value per hour, precipitation
// bar, hour label). It reads the forecast the everyday engine keeps and
// fetches nothing; the same on the desktop and in the notch.
class HourlyWidget : public EverydayView
{
    Q_OBJECT
public:
    using CoordinateSource = std::function<std::optional<GeoCoordinate>()>;

    static constexpr int kColumns = 12;
    // The blue of rain and snow throughout the widget.
    static QColor rainBlue() { return QColor::fromRgbF(0.55f, 0.72f, 1.0f); }

    HourlyWidget(const Palette& palette, bool inNotch, AppState& state, EverydayStore& store, PreferencesStore& prefs,
        CoordinateSource coordinate, int columns = kColumns, HourlyChart::Geometry geometry = {},
        QWidget* parent = nullptr);

    static bool hasContent(const AppState&, const PreferencesStore&) { return true; }

protected:
    int preferredWidth() const override;
    Drawing draw(int width) const override;

private:
    // The chart's four rows from y; the bottom.
    double drawChart(Drawing& drawing, const QList<HourlyForecast::Hour>& hours, double y) const;

    AppState& m_state;
    EverydayStore& m_store;
    PreferencesStore& m_prefs;
    CoordinateSource m_coordinate;
    int m_columns;
    HourlyChart::Geometry m_geometry;
};
