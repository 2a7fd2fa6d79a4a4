/*
 * Builds the hourly forecast as a list of shown texts and a list of paint closures, working down
 * the widget with a running y. The drawing step emits the header, then either a calm one-line
 * message or the optional pill followed by the four chart rows. Closures run after the layout code
 * has moved on, so they hold copies of their positions, colours and texts. Changes in the store,
 * the app state or the preferences trigger a refresh, which the constructor also requests once at
 * its end.
 */
#include "Features/Everyday/HourlyWidget.h"

#include "Features/Everyday/EverydayCalmLine.h"
#include "Features/Everyday/EverydaySectionLabel.h"
#include "Features/Everyday/EverydayStore.h"
#include "Features/Everyday/EverydayStyle.h"
#include "Features/Everyday/EverydayText.h"
#include "Features/Everyday/EverydayUI.h"
#include "Render/Icons.h"
#include "Sampling/WeatherDescription.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace {

// The vertical gap placed before the pill, before the chart and before a calm message.
constexpr double kHourlySpacing = 12;

} // namespace

HourlyWidget::HourlyWidget(const Palette& palette, bool inNotch, AppState& state, EverydayStore& store,
    PreferencesStore& prefs, CoordinateSource coordinate, int columns, HourlyChart::Geometry geometry, QWidget* parent)
    : EverydayView(palette, inNotch, parent)
    , m_state(state)
    , m_store(store)
    , m_prefs(prefs)
    , m_coordinate(std::move(coordinate))
    , m_columns(columns)
    , m_geometry(geometry)
{
    // These signals cover the stored forecast, the clock, the fallback place name and the two
    // preferences that draw reads. A new input of draw needs its own line here, or the widget
    // keeps showing the old value. The coordinate source is a plain function without a signal, so
    // draw asks it again each time it has no forecast.
    refreshOn(&m_store, &EverydayStore::changed);
    refreshOn(&m_state, &AppState::nowChanged);
    refreshOn(&m_state, &AppState::weatherChanged);
    refreshOn(&m_prefs, &PreferencesStore::use24HourClockChanged);
    refreshOn(&m_prefs, &PreferencesStore::unitSystemChanged);
    // Comes last, in the body: the members that draw reads are set by now and a virtual call
    // reaches this class's draw, neither of which is true while the base constructor runs.
    refresh();
}

int HourlyWidget::preferredWidth() const
{
    // Rounded up so that a fractional column width does not cut off the last column; the defaults
    // give 31 x 12 = 372.
    return int(std::ceil(m_geometry.columnWidth * m_columns));
}

DrawnContentView::Drawing HourlyWidget::draw(int width) const
{
    Drawing drawing;
    const double chartWidth = m_geometry.columnWidth * m_columns;
    const Palette& colours = palette();
    const QColor blue = rainBlue();
    // A reference into the store, used only while this method runs; the paint closures must not
    // capture it, because the forecast may be replaced before they are called.
    const std::optional<HourlyForecast>& forecast = m_store.forecast();

    // The forecast's own place name wins, as it belongs to the data shown; the name from the
    // current weather is the fallback. With neither, the header has no place.
    std::optional<QString> place;
    if (forecast && forecast->placeName)
        place = forecast->placeName;
    else if (m_state.weather() && m_state.weather()->locationName)
        place = m_state.weather()->locationName;
    const EverydaySectionLabel label(tr("Next 12 hours"), colours, place);
    drawing.shown << label.shownText();
    if (place)
        drawing.shown << *place;
    drawing.paintings << [label, chartWidth](QPainter& painter) { label.paint(painter, QPointF(0, 0), chartWidth); };
    double y = label.size(chartWidth).height();

    // Ends the drawing with one message line below whatever has been laid out so far. It captures
    // y by reference, so after a pill the message lands beneath the pill, while the inner closure
    // copies y because it outlives this call.
    const auto calm = [&](const QString& icon, const QString& message) {
        y += kHourlySpacing;
        const EverydayCalmLine line(icon, message, colours);
        drawing.shown << message;
        drawing.paintings <<
            [line, y, chartWidth](QPainter& painter) { line.paint(painter, QPointF(0, y), chartWidth); };
        return finished(drawing, width, y + EverydayCalmLine::kHeight);
    };

    if (!forecast) {
        // The function object is tested before it is called, since calling an empty std::function
        // throws. No position means there is nothing to wait for, so the message differs from the
        // one for a forecast still on its way.
        if (!m_coordinate || !m_coordinate())
            return calm(QStringLiteral("location.slash"), tr("Forecast will appear with location"));
        return calm(QStringLiteral("cloud.sun"), tr("Fetching the forecast"));
    }

    const QDateTime now = m_state.now();
    const bool use24h = m_prefs.use24HourClock();
    if (const std::optional<HourlyChart::Pill> pill = HourlyChart::pill(forecast->precipitationNote(now), use24h)) {
        y += kHourlySpacing;
        const EverydayText line(
            pill->text, EverydayStyle::font(13, QFont::Medium), blue, 0, EverydayText::Digits::tabular);
        drawing.shown << pill->text;
        const double symbol = 13;
        const double height = line.height() + 12;
        // Padding, symbol, gap, text, padding: 42 plus the text width. The text therefore starts
        // at x = 31, and the 12 added to the height leaves 6 above and below it.
        const double pillWidth = 11 + symbol + 7 + line.width() + 11;
        const QString pillSymbol = pill->symbol;
        // Copies y as it is here, before the pill's height is added below; a capture by reference
        // would paint at a later position and through a dead local.
        drawing.paintings << [=](QPainter& painter) {
            const QRectF box(0, y, pillWidth, height);
            painter.fillPath(EverydayStyle::capsule(box), faded(blue, 0.14));
            painter.setPen(QPen(faded(blue, 0.22), 0.5));
            // The inset of 0.25 is half the pen width, which keeps the 0.5 outline inside the
            // filled capsule.
            painter.drawPath(EverydayStyle::capsule(box.adjusted(0.25, 0.25, -0.25, -0.25)));
            painter.setPen(Qt::NoPen);
            Icons::paint(painter, QRectF(11, y + (height - symbol) / 2, symbol, symbol), pillSymbol, blue);
            line.paint(painter, QPointF(11 + symbol + 7, y + 6));
        };
        y += height;
    }

    const QList<HourlyForecast::Hour> hours = forecast->upcoming(now, m_columns);
    // A curve needs two points, so an empty or single-hour list gets a message instead. This can
    // happen with a forecast present, when too few of its hours are still ahead; a pill already
    // laid out stays.
    if (hours.size() <= 1)
        return calm(QStringLiteral("cloud.sun"), tr("Updating the forecast"));
    return finished(drawing, width, drawChart(drawing, hours, y + kHourlySpacing));
}

double HourlyWidget::drawChart(Drawing& drawing, const QList<HourlyForecast::Hour>& hours, double y) const
{
    // From here y is a local copy that moves down row by row; each row adds its height and the gap
    // of 8 below it. With the default geometry the hour labels start 28 + 72 + 38 = 138 below the
    // starting y.
    const QColor text = palette().text;
    const QColor accent = palette().accent;
    const QColor blue = rainBlue();
    const bool use24h = m_prefs.use24HourClock();
    const UnitSystem units = m_prefs.unitSystem();
    const double column = m_geometry.columnWidth;
    QStringList& shown = drawing.shown;
    QList<Painting>& paint = drawing.paintings;

    // Row 1: the weather symbols.
    for (qsizetype i = 0; i < hours.size(); ++i) {
        const HourlyForecast::Hour& hour = hours.at(i);
        const QString symbol = WeatherDescription::describe(hour.code, hour.isDay).symbol;
        shown << symbol;
        const QColor colour = HourlyChart::isWetHour(hour) ? blue : faded(text, 0.85);
        // Centres a symbol of 16 in its column, 7.5 from the left edge at width 31, and in a row
        // 20 high.
        const QRectF box(column * double(i) + (column - 16) / 2, y + 2, 16, 16);
        paint << [box, symbol, colour](QPainter& painter) { Icons::paint(painter, box, symbol, colour); };
    }
    y += 20 + 8;

    // Row 2: the curve with a dot and a value per hour.
    const QList<QPointF> points = HourlyChart::points(hours, m_geometry);
    const double area = m_geometry.areaHeight();
    QList<EverydayText> values;
    for (qsizetype i = 0; i < hours.size(); ++i) {
        shown << EverydayUI::temperature(hours.at(i).temperatureC, units);
        // Takes the string just appended to the shown list, so the painted value and the reported
        // one cannot differ. The first hour is bolder and stronger, here as in the dots and the
        // hour labels.
        values.append(EverydayText(shown.last(), EverydayStyle::font(11, i == 0 ? QFont::DemiBold : QFont::Medium),
            faded(text, i == 0 ? 0.95 : 0.78), 0, EverydayText::Digits::tabular));
    }
    // The area is closed at the bottom of the chart and the line is left open; stroking the closed
    // path would also draw its sides and bottom edge.
    const QPainterPath under = HourlyChart::smooth(points, area);
    const QPainterPath curve = HourlyChart::smooth(points, std::nullopt);
    const double curveWidth = column * double(hours.size());
    paint << [=](QPainter& painter) {
        painter.save();
        // The points, paths and gradients count from the top of this row, so the painter is moved
        // instead of each coordinate; the restore at the end undoes it for the closures that
        // follow.
        painter.translate(0, y);
        QLinearGradient fill(QPointF(0, 0), QPointF(0, area));
        fill.setColorAt(0, faded(accent, 0.22));
        fill.setColorAt(1, faded(accent, 0));
        painter.fillPath(under, fill);
        QLinearGradient stroke(QPointF(0, 0), QPointF(curveWidth, 0));
        stroke.setColorAt(0, faded(accent, 0.95));
        stroke.setColorAt(1, faded(accent, 0.6));
        QPen pen(QBrush(stroke), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter.strokePath(curve, pen);
        // The dots are filled only; a pen left over from earlier painting would give them an
        // outline.
        painter.setPen(Qt::NoPen);
        for (qsizetype i = 0; i < points.size(); ++i) {
            const bool first = i == 0;
            const double radius = first ? 3 : 1.75;
            painter.setBrush(first ? accent : faded(text, 0.85));
            painter.drawEllipse(points.at(i), radius, radius);
            const EverydayText& value = values.at(i);
            // The value is centred 11 above its dot. By default the highest possible point lies at
            // y = 18, which puts that label's centre at 7, inside the room kept for it.
            const QPointF centre = points.at(i) + QPointF(1, -11);
            value.paint(painter, QPointF(centre.x() - value.width() / 2, centre.y() - value.height() / 2));
        }
        painter.restore();
    };
    y += area + 8;

    // Row 3: the precipitation chances and bars, bottom-aligned in 30 points.
    for (qsizetype i = 0; i < hours.size(); ++i) {
        const int chance = hours.at(i).precipitationChance;
        // The same limit of 20 that makes chanceText return a number, so a coloured bar comes with
        // a percentage. The symbol turns blue only from 40, so a chance of 30 can have a blue bar
        // under a plain symbol.
        const bool likely = chance >= 20;
        const EverydayText chanceLabel(HourlyChart::chanceText(chance), EverydayStyle::font(9, QFont::DemiBold),
            faded(blue, 0.9), 0, EverydayText::Digits::tabular);
        if (likely)
            shown << chanceLabel.text();
        const double bar = HourlyChart::barHeight(chance);
        const double cx = column * (double(i) + 0.5);
        // The bottom edge is fixed at y + 30 and the bar grows upwards. The tallest bar, 14, and
        // the gap of 3 leave 13 for the percentage above it. The centre cx matches the x of the
        // curve's dot.
        const QRectF capsule(cx - 2.5, y + 30 - bar, 5, bar);
        const QColor barColour = likely ? faded(blue, 0.75) : faded(text, 0.12);
        paint << [=](QPainter& painter) {
            painter.fillPath(EverydayStyle::capsule(capsule), barColour);
            chanceLabel.paint(painter, QPointF(cx - chanceLabel.width() / 2, capsule.top() - 3 - chanceLabel.height()));
        };
    }
    y += 30 + 8;

    // Row 4: the hour labels, "Now" first.
    double labelHeight = 0;
    for (qsizetype i = 0; i < hours.size(); ++i) {
        const bool first = i == 0;
        const QString label = first ? tr("Now") : HourlyChart::hourLabel(hours.at(i).time, false, use24h);
        shown << label;
        EverydayText hourText(label, EverydayStyle::font(10, first ? QFont::Bold : QFont::Medium),
            first ? palette().accentText() : palette().textAt(0.5));
        // A label too wide for its column is first set at 80 percent, for example 10 pixels to 8,
        // and then elided if it still does not fit. The lower bound of 1 is there because
        // setPixelSize needs a positive size.
        if (hourText.width() > column) {
            QFont smaller = hourText.font();
            smaller.setPixelSize(std::max(1, int(std::floor(smaller.pixelSize() * 0.8))));
            hourText = EverydayText(label, smaller, hourText.colour()).elided(column);
        }
        // Shrunken labels are lower than the others, so the tallest one decides the bottom edge
        // that is returned.
        labelHeight = std::max(labelHeight, hourText.height());
        const QPointF origin(column * double(i) + (column - hourText.width()) / 2, y);
        paint << [hourText, origin](QPainter& painter) { hourText.paint(painter, origin); };
    }
    return y + labelHeight;
}
