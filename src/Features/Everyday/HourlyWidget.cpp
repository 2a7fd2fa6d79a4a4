#include "Features/Everyday/HourlyWidget.h"

#include "Features/Everyday/EverydayCalmLine.h"
#include "Features/Everyday/EverydaySectionLabel.h"
#include "Features/Everyday/EverydayStore.h"
#include "Features/Everyday/EverydayStyle.h"
#include "Features/Everyday/EverydayText.h"
#include "Features/Everyday/EverydayUI.h"
#include "Platform/Coalescer.h"
#include "Render/Icons.h"
#include "Sampling/WeatherDescription.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

using EverydayStyle::faded;

namespace {

constexpr double kHourlySpacing = 12;

} // namespace

HourlyWidget::HourlyWidget(const Palette& palette, bool inNotch, AppState& state, EverydayStore& store,
    PreferencesStore& prefs, CoordinateSource coordinate, int columns, HourlyChart::Geometry geometry, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_state(state)
    , m_store(store)
    , m_prefs(prefs)
    , m_coordinate(std::move(coordinate))
    , m_columns(columns)
    , m_geometry(geometry)
    , m_refresh(new Coalescer([this] { refresh(); }, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&m_store, &EverydayStore::changed, m_refresh, &Coalescer::trigger);
    connect(&m_state, &AppState::nowChanged, m_refresh, &Coalescer::trigger);
    connect(&m_state, &AppState::weatherChanged, m_refresh, &Coalescer::trigger);
    connect(&m_prefs, &PreferencesStore::use24HourClockChanged, m_refresh, &Coalescer::trigger);
    connect(&m_prefs, &PreferencesStore::unitSystemChanged, m_refresh, &Coalescer::trigger);
    refresh();
}

void HourlyWidget::refresh()
{
    // Most minutes change nothing that is drawn: the column is only drawn
    // again when the texts (which carry every value shown) or the size change.
    QStringList texts;
    const int height = int(std::ceil(render(nullptr, &texts)));
    if (height == m_height && texts == m_shown)
        return;
    m_height = height;
    m_shown = texts;
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

QStringList HourlyWidget::shownTexts() const
{
    QStringList texts;
    render(nullptr, &texts);
    return texts;
}

QSize HourlyWidget::sizeHint() const
{
    return QSize(int(std::ceil(m_geometry.columnWidth * m_columns)), m_height);
}

void HourlyWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    render(&painter, nullptr);
}

double HourlyWidget::render(QPainter* painter, QStringList* texts) const
{
    const auto note = [texts](const QString& text) {
        if (texts)
            texts->append(text);
    };
    const double width = m_geometry.columnWidth * m_columns;
    const QColor& text = m_palette.text;
    const QColor& accent = m_palette.accent;
    const QColor blue = rainBlue();
    const std::optional<HourlyForecast>& forecast = m_store.forecast();
    const bool use24h = m_prefs.use24HourClock();
    const UnitSystem units = m_prefs.unitSystem();

    std::optional<QString> place;
    if (forecast && forecast->placeName)
        place = forecast->placeName;
    else if (m_state.weather() && m_state.weather()->locationName)
        place = m_state.weather()->locationName;
    const EverydaySectionLabel label(tr("Next 12 hours"), m_palette, place);
    note(label.shownText());
    if (place)
        note(*place);
    if (painter)
        label.paint(*painter, QPointF(0, 0), width);
    double y = label.size(width).height();

    const auto calm = [&](const QString& icon, const QString& message) {
        y += kHourlySpacing;
        const EverydayCalmLine line(icon, message, m_palette);
        note(message);
        if (painter)
            line.paint(*painter, QPointF(0, y), width);
        y += EverydayCalmLine::kHeight;
        return y;
    };

    if (!forecast) {
        if (!m_coordinate || !m_coordinate())
            return calm(QStringLiteral("location.slash"), tr("Forecast will appear with location"));
        return calm(QStringLiteral("cloud.sun"), tr("Fetching the forecast"));
    }

    const QDateTime now = m_state.now();
    if (const std::optional<HourlyChart::Pill> pill = HourlyChart::pill(forecast->precipitationNote(now), use24h)) {
        y += kHourlySpacing;
        const EverydayText line(
            pill->text, EverydayStyle::font(13, QFont::Medium), blue, 0, EverydayText::Digits::tabular);
        note(pill->text);
        const double symbol = 13;
        const double height = line.height() + 12;
        const double pillWidth = 11 + symbol + 7 + line.width() + 11;
        if (painter) {
            const QRectF box(0, y, pillWidth, height);
            const QPainterPath shape = EverydayStyle::capsule(box);
            painter->fillPath(shape, faded(blue, 0.14));
            painter->setPen(QPen(faded(blue, 0.22), 0.5));
            painter->drawPath(EverydayStyle::capsule(box.adjusted(0.25, 0.25, -0.25, -0.25)));
            painter->setPen(Qt::NoPen);
            Icons::paint(*painter, QRectF(11, y + (height - symbol) / 2, symbol, symbol), pill->symbol, blue);
            line.paint(*painter, QPointF(11 + symbol + 7, y + 6));
        }
        y += height;
    }

    const QList<HourlyForecast::Hour> hours = forecast->upcoming(now, m_columns);
    if (hours.size() <= 1)
        return calm(QStringLiteral("cloud.sun"), tr("Updating the forecast"));

    y += kHourlySpacing;
    const double column = m_geometry.columnWidth;
    // Row 1: the weather symbols.
    for (qsizetype i = 0; i < hours.size(); ++i) {
        const HourlyForecast::Hour& hour = hours.at(i);
        const QString symbol = WeatherDescription::describe(hour.code, hour.isDay).symbol;
        if (texts)
            texts->append(symbol);
        if (painter) {
            const QColor colour = HourlyChart::isWetHour(hour) ? blue : faded(text, 0.85);
            Icons::paint(*painter, QRectF(column * double(i) + (column - 16) / 2, y + 2, 16, 16), symbol, colour);
        }
    }
    y += 20 + 8;

    // Row 2: the curve with a dot and a value per hour.
    const QList<QPointF> points = HourlyChart::points(hours, m_geometry);
    const double area = m_geometry.areaHeight();
    for (qsizetype i = 0; i < hours.size(); ++i)
        note(EverydayUI::temperature(hours.at(i).temperatureC, units));
    if (painter) {
        painter->save();
        painter->translate(0, y);
        QLinearGradient fill(QPointF(0, 0), QPointF(0, area));
        fill.setColorAt(0, faded(accent, 0.22));
        fill.setColorAt(1, faded(accent, 0));
        painter->fillPath(HourlyChart::smooth(points, area), fill);
        const double curveWidth = column * double(hours.size());
        QLinearGradient stroke(QPointF(0, 0), QPointF(curveWidth, 0));
        stroke.setColorAt(0, faded(accent, 0.95));
        stroke.setColorAt(1, faded(accent, 0.6));
        QPen pen(QBrush(stroke), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter->strokePath(HourlyChart::smooth(points, std::nullopt), pen);
        painter->setPen(Qt::NoPen);
        for (qsizetype i = 0; i < points.size(); ++i) {
            const bool first = i == 0;
            const double radius = first ? 3 : 1.75;
            painter->setBrush(first ? accent : faded(text, 0.85));
            painter->drawEllipse(points.at(i), radius, radius);
            const EverydayText value(EverydayUI::temperature(hours.at(i).temperatureC, units),
                EverydayStyle::font(11, first ? QFont::DemiBold : QFont::Medium), faded(text, first ? 0.95 : 0.78), 0,
                EverydayText::Digits::tabular);
            const QPointF centre = points.at(i) + QPointF(1, -11);
            value.paint(*painter, QPointF(centre.x() - value.width() / 2, centre.y() - value.height() / 2));
        }
        painter->restore();
    }
    y += area + 8;

    // Row 3: the precipitation chances and bars, bottom-aligned in 30 points.
    for (qsizetype i = 0; i < hours.size(); ++i) {
        const int chance = hours.at(i).precipitationChance;
        const bool likely = chance >= 20;
        const EverydayText chanceLabel(HourlyChart::chanceText(chance), EverydayStyle::font(9, QFont::DemiBold),
            faded(blue, 0.9), 0, EverydayText::Digits::tabular);
        if (likely)
            note(chanceLabel.text());
        if (painter) {
            const double bar = HourlyChart::barHeight(chance);
            const double cx = column * (double(i) + 0.5);
            const QRectF capsule(cx - 2.5, y + 30 - bar, 5, bar);
            painter->fillPath(EverydayStyle::capsule(capsule), likely ? faded(blue, 0.75) : faded(text, 0.12));
            chanceLabel.paint(
                *painter, QPointF(cx - chanceLabel.width() / 2, capsule.top() - 3 - chanceLabel.height()));
        }
    }
    y += 30 + 8;

    // Row 4: the hour labels, "Now" first.
    double labelHeight = 0;
    for (qsizetype i = 0; i < hours.size(); ++i) {
        const bool first = i == 0;
        const QString shown = first ? tr("Now") : HourlyChart::hourLabel(hours.at(i).time, false, use24h);
        note(shown);
        EverydayText hourText(shown, EverydayStyle::font(10, first ? QFont::Bold : QFont::Medium),
            first ? m_palette.accentText() : faded(text, 0.5));
        if (hourText.width() > column) {
            QFont smaller = hourText.font();
            smaller.setPixelSize(std::max(1, int(std::floor(smaller.pixelSize() * 0.8))));
            hourText = EverydayText(shown, smaller, hourText.colour()).elided(column);
        }
        labelHeight = std::max(labelHeight, hourText.height());
        if (painter)
            hourText.paint(*painter, QPointF(column * double(i) + (column - hourText.width()) / 2, y));
    }
    return y + labelHeight;
}
