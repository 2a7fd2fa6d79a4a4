/*
 * Paints one line of text and a symbol, reading the date and battery from the app state at each
 * paint, so a change signal needs only to ask for a repaint. The static helpers turn a battery
 * reading into a symbol name and a tint, and paintEvent() combines them. sizeHint() measures with
 * the same font and insets that the painting uses, so a change to the layout has to be made in
 * both.
 */
#include "Features/Notch/NotchPanelHeader.h"

#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "State/AppState.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

namespace {

constexpr double kInset = 26;
constexpr double kBatterySpacing = 5;
constexpr double kSymbolSize = 13;

QColor headerWhite()
{
    return QColor::fromRgbF(1, 1, 1, 0.62f);
}

QFont headerFont()
{
    return Fonts::font(12, QFont::Medium, Fonts::Design::rounded);
}

} // namespace

NotchPanelHeader::NotchPanelHeader(AppState& state, double notchWidth, double notchHeight, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_notchWidth(notchWidth)
    , m_notchHeight(notchHeight)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(int(std::round(notchHeight)));
    // QWidget::update is overloaded; qOverload<>() picks the form without arguments, which
    // repaints the whole widget.
    connect(&state, &AppState::nowChanged, this, qOverload<>(&QWidget::update));
    connect(&state, &AppState::batteryChanged, this, qOverload<>(&QWidget::update));
}

QString NotchPanelHeader::batterySymbol(const BatteryInfo& battery)
{
    if (!battery.isPresent)
        return QStringLiteral("powerplug");
    // Charging hides the level: 5% on charge still gets the full battery with a bolt.
    if (battery.isCharging)
        return QStringLiteral("battery.100.bolt");
    // The limits lie halfway between the symbols' levels, so the nearest one is shown: 37 gives
    // battery.25, 38 gives battery.50.
    if (battery.percentage < 13)
        return QStringLiteral("battery.0");
    if (battery.percentage < 38)
        return QStringLiteral("battery.25");
    if (battery.percentage < 63)
        return QStringLiteral("battery.50");
    if (battery.percentage < 88)
        return QStringLiteral("battery.75");
    return QStringLiteral("battery.100");
}

QColor NotchPanelHeader::batteryTint(const BatteryInfo& battery)
{
    if (battery.isPresent && battery.isCharging)
        return QColor::fromRgbF(0.35f, 0.85f, 0.45f);
    // Charging was tested first, so 10% on charge is green, not red. An absent battery keeps the
    // plain white whatever its percentage says.
    if (battery.isPresent && battery.percentage <= 19)
        return QColor::fromRgbF(1.0f, 0.42f, 0.38f);
    return headerWhite();
}

QString NotchPanelHeader::dateText(const QDateTime& now)
{
    // The pattern fixes the order of the parts; the locale supplies the day and month names.
    return QLocale::system().toString(now.date(), QStringLiteral("ddd d MMM"));
}

QSize NotchPanelHeader::sizeHint() const
{
    const QFontMetricsF metrics(headerFont());
    const double date = metrics.horizontalAdvance(dateText(m_state.now()));
    // Room is kept for the widest reading, so the hint stays the same as the charge changes.
    const double battery = metrics.horizontalAdvance(QStringLiteral("100%")) + kBatterySpacing + kSymbolSize;
    return QSize(int(std::ceil(kInset + date + m_notchWidth + 28 + battery + kInset)), int(std::round(m_notchHeight)));
}

void NotchPanelHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = headerFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QRectF band(kInset, 0, width() - 2 * kInset, height());

    painter.setPen(headerWhite());
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, dateText(m_state.now()));

    const BatteryInfo battery = m_state.battery();
    double right = band.right();
    const QRectF symbol(right - kSymbolSize, band.center().y() - kSymbolSize / 2, kSymbolSize, kSymbolSize);
    Icons::paint(painter, symbol, batterySymbol(battery), batteryTint(battery));
    // Works inwards from the right edge: in a widget 400 wide the band ends at 374, the symbol
    // starts at 361 and the percentage ends at 356.
    right = symbol.left() - kBatterySpacing;
    if (battery.isPresent) {
        painter.setFont(Fonts::withMonospacedDigits(font));
        const QString percent = QString::number(battery.percentage) + QLatin1Char('%');
        painter.setPen(headerWhite());
        painter.drawText(QRectF(band.left(), 0, right - band.left(), height()),
            Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, percent);
    }
}
