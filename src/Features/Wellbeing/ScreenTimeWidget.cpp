/*
 * Turns today's activity and the loaded history into texts and bar shares, and paints them.
 * refresh() runs on every change of the state, the history or the settings, stores the display
 * values and announces them only when they differ visibly. paintEvent() and sizeHint() work from
 * those stored values and must add up the same gaps and heights, or the content is cut off.
 * Showing the widget is what asks the history for fresh figures; they arrive later through its
 * changed signal.
 */
#include "Features/Wellbeing/ScreenTimeWidget.h"

#include "Features/Wellbeing/ScreenTimeHistory.h"
#include "Features/Wellbeing/WBStyle.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Platform/Clock.h"
#include "Render/Fonts.h"
#include "State/AppState.h"
#include "Ui/Framing/StatFraming.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kScreenTimeWidth = 340;
constexpr double kAppNameWidth = 92;
constexpr double kAppRowHeight = 18;

// The day's total: digits of one width, which may come from a face with
// other metrics than the plain one, so its height is measured in this font.
QFont activeFont()
{
    return Fonts::withMonospacedDigits(WBStyle::rounded(26, QFont::Light));
}

QFont appNameFont()
{
    return WBStyle::rounded(13, QFont::Normal);
}

QFont appValueFont()
{
    return Fonts::withMonospacedDigits(WBStyle::rounded(12, QFont::Light));
}

// A row is as tall as its texts: with a font taller than the bar's row the
// names would reach past it, and the last row past the widget.
double appRowHeight()
{
    // Rounded up to whole pixels, and used by both sizeHint() and paintEvent() so that the rows
    // fit the height asked for.
    return std::max({kAppRowHeight, std::ceil(QFontMetricsF(appNameFont()).height()),
        std::ceil(QFontMetricsF(appValueFont()).height())});
}
const QColor kOverFrom = QColor::fromRgbF(1.0f, 0.72f, 0.5f);
const QColor kOverTo = QColor::fromRgbF(1.0f, 0.62f, 0.45f);
const QColor kOverText = QColor::fromRgbF(1.0f, 0.78f, 0.55f);

const AppLimit* limitOf(const WellbeingSettings& settings, const QString& id)
{
    // The first entry with this id wins; nullptr means that the app has no limit.
    for (const AppLimit& limit : settings.appLimits()) {
        if (limit.bundleID == id)
            return &limit;
    }
    return nullptr;
}

void bar(
    QPainter& painter, const QRectF& track, double fill, const QColor& from, const QColor& to, const Palette& palette)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(WBStyle::faded(palette.text, 0.08));
    painter.drawRoundedRect(track, 3, 3);
    // At least 4 pixels are filled, so even a share of 0 shows a small stub. The pen stays off
    // afterwards, which the callers rely on when they draw the marker next.
    const QRectF filled(track.left(), track.top(), std::max(fill * track.width(), 4.0), track.height());
    QLinearGradient gradient(filled.topLeft(), filled.topRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.setBrush(gradient);
    painter.drawRoundedRect(filled, 3, 3);
}

} // namespace

ScreenTimeWidget::ScreenTimeWidget(const Palette& palette, bool, AppState& state, ScreenTimeHistory& history,
    WellbeingSettings& settings, Clock& clock, double barWidth, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_state(state)
    , m_history(history)
    , m_settings(settings)
    , m_clock(clock)
    , m_barWidth(barWidth)
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&m_state, &AppState::changed, this, &ScreenTimeWidget::refresh);
    connect(&m_history, &ScreenTimeHistory::changed, this, &ScreenTimeWidget::refresh);
    connect(&m_settings, &WellbeingSettings::changed, this, &ScreenTimeWidget::refresh);
    refresh();
}

bool ScreenTimeWidget::hasContent(const AppState& state, const PreferencesStore&)
{
    return state.activity().activeSeconds >= 60 || !state.rankedApps().isEmpty();
}

QString ScreenTimeWidget::usualText(double active, double usual)
{
    // Up to 5% over still counts as usual. With a usual 7200 s the text changes above 7560 s; at
    // 8000 s it reports the 800 s beyond the usual day, not beyond the threshold.
    if (active > 1.05 * usual)
        return StatFraming::duration(active - usual) + QStringLiteral(" past a usual day (")
            + StatFraming::duration(usual) + QStringLiteral(")");
    return QStringLiteral("A usual day is about ") + StatFraming::duration(usual);
}

QList<ScreenTimeWidget::AppRow> ScreenTimeWidget::appRows(
    const AppState& state, const ScreenTimeHistory& history, const WellbeingSettings& settings)
{
    const QList<AppUsage> top = state.rankedApps().mid(0, 3);
    // A limit takes precedence over the usual time. An app that is in neither place yields a
    // default App and so 0, meaning no reference.
    auto reference = [&](const AppUsage& app) {
        if (const AppLimit* limit = limitOf(settings, app.bundleID))
            return limit->minutes * 60.0;
        return history.apps().value(app.bundleID).usualSeconds;
    };
    // One scale for all rows, so that bar lengths can be compared between apps. It is the largest
    // time or reference among them.
    double scale = top.isEmpty() ? 1 : 0;
    for (const AppUsage& app : top)
        scale = std::max({scale, reference(app), app.seconds});
    QList<AppRow> rows;
    for (const AppUsage& app : top) {
        const AppLimit* limit = limitOf(settings, app.bundleID);
        const double r = reference(app);
        // The 1.08 leaves room to the right of the longest value, and the 1.0 keeps the divisor
        // above zero. Take one app at 3600 s with a 60 minute limit and another at 1800 s with a
        // usual 5400 s: s is 5832, the first has fill and marker at 0.62, the second fill 0.31 and
        // marker 0.93.
        const double s = std::max({scale, app.seconds, r, 1.0}) * 1.08;
        AppRow row;
        row.name = app.name;
        // Reaching the limit exactly already counts as over.
        row.over = limit && app.seconds >= limit->minutes * 60.0;
        row.fill = app.seconds / s;
        // Without a reference the marker is -1, which paintEvent() skips.
        row.marker = r > 0 ? r / s : -1;
        row.limitMarker = limit != nullptr;
        row.value = limit
            ? StatFraming::duration(app.seconds) + QStringLiteral(" of ") + StatFraming::shortDuration(limit->minutes)
            : StatFraming::duration(app.seconds);
        rows.append(row);
    }
    return rows;
}

void ScreenTimeWidget::showEvent(QShowEvent* event)
{
    WidgetView::showEvent(event);
    // May start a load but does not wait for it, so the first paint uses the figures at hand.
    m_history.refreshIfNeeded(m_clock.now());
}

void ScreenTimeWidget::refresh()
{
    double active = m_state.activity().activeSeconds;
    const double usual = m_history.usualActiveSeconds();
    // Less than a minute is shown as one minute; the shares below use the real value.
    const QString activeText = StatFraming::duration(std::max(active, 60.0));
    // A usual time of 0 means no history yet; the empty line makes sizeHint() and paintEvent()
    // leave out the whole bar section.
    const QString usualLine = usual > 0 ? usualText(active, usual) : QString();
    // A reading that is not a number or is negative would spoil the shares, so the usual time
    // stands in for it there.
    if (std::isnan(active) || active < 0)
        active = usual;
    // The larger of the two sets the scale. Active 9000 s against a usual 7200 s gives s = 9720
    // and shares of 0.93 and 0.74.
    const double s = std::max({active, usual, 1.0}) * 1.08;
    const QList<AppRow> rows = appRows(m_state, m_history, m_settings);
    // A shift under 0.005 is less than 2 of the bar's 340 pixels. It is measured against the last
    // stored shares, so small steps add up until they pass the threshold. The rows are compared
    // exactly, fills included.
    if (activeText == m_active && usualLine == m_usual && rows == m_rows && std::abs(active / s - m_activeShare) < 0.005
        && std::abs(usual / s - m_usualShare) < 0.005)
        return;
    m_active = activeText;
    m_usual = usualLine;
    m_activeShare = active / s;
    m_usualShare = usual / s;
    m_rows = rows;
    // The height depends on whether there is a usual line and on the number of rows, so the layout
    // has to ask again.
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

QSize ScreenTimeWidget::sizeHint() const
{
    // With a null painter the WBStyle calls serve to measure; paintEvent() makes the same calls
    // with a real one.
    double height = WBStyle::sectionLabel(nullptr, {}, QStringLiteral("Screen time"), m_palette) + 10
        + QFontMetricsF(activeFont()).height();
    // Gap, bar strip and gap of 10 each, then the line of text.
    if (!m_usual.isEmpty())
        height += 10 + 10 + 10 + WBStyle::detail(nullptr, {}, m_usual, m_palette, kScreenTimeWidth, 1);
    // The gap of 7 lies between rows only, so three rows add 14.
    if (!m_rows.isEmpty())
        height += 10 + 2 + m_rows.size() * appRowHeight() + (m_rows.size() - 1) * 7;
    return QSize(int(kScreenTimeWidth), int(std::ceil(height)));
}

void ScreenTimeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    double y = WBStyle::sectionLabel(&painter, QPointF(0, 0), QStringLiteral("Screen time"), m_palette) + 10;
    const QFont big = activeFont();
    const QFontMetricsF bigMetrics(big);
    WBStyle::text(&painter, QPointF(0, y), m_active, big, WBStyle::faded(m_palette.text, 0.92));
    const QFont small = WBStyle::rounded(14, QFont::Light);
    const QFontMetricsF smallMetrics(small);
    // Shifted down by the difference of the ascents so that both texts share a baseline.
    WBStyle::text(&painter,
        QPointF(bigMetrics.horizontalAdvance(m_active) + 8, y + bigMetrics.ascent() - smallMetrics.ascent()),
        QStringLiteral("active today"), small, m_palette.textAt(0.6));
    y += bigMetrics.height();
    if (!m_usual.isEmpty()) {
        y += 10;
        // The bar is 6 high and centred in a strip of 10, which the marker fills from top to
        // bottom.
        bar(painter, QRectF(0, y + 2, kScreenTimeWidth, 6), m_activeShare, WBStyle::faded(m_palette.accent, 0.6),
            m_palette.accent, m_palette);
        painter.setBrush(WBStyle::faded(m_palette.text, 0.45));
        // The marker is 2 wide and centred on its share; the cap at 338 keeps it inside the bar.
        painter.drawRoundedRect(
            QRectF(std::min(m_usualShare * kScreenTimeWidth - 1, kScreenTimeWidth - 2), y, 2, 10), 1, 1);
        y += 10 + 10;
        y += WBStyle::detail(&painter, QPointF(0, y), m_usual, m_palette, kScreenTimeWidth, 1);
    }
    if (m_rows.isEmpty())
        return;
    y += 10 + 2;
    const QFont nameFont = appNameFont();
    const QFont valueFont = appValueFont();
    const double rowHeight = appRowHeight();
    for (const AppRow& row : m_rows) {
        const double nameHeight = QFontMetricsF(nameFont).height();
        WBStyle::text(&painter, QPointF(0, y + (rowHeight - nameHeight) / 2),
            QFontMetricsF(nameFont).elidedText(row.name, Qt::ElideRight, kAppNameWidth), nameFont,
            WBStyle::faded(m_palette.text, 0.85));
        // Names are elided to 92 pixels, so the tracks of all rows start at 102 and line up.
        const QRectF track(kAppNameWidth + 10, y + (rowHeight - 6) / 2, m_barWidth, 6);
        if (row.over)
            bar(painter, track, row.fill, kOverFrom, kOverTo, m_palette);
        else
            bar(painter, track, row.fill, WBStyle::faded(m_palette.accent, 0.6), m_palette.accent, m_palette);
        // A limit gets a stronger marker than a usual time.
        if (row.marker >= 0) {
            painter.setBrush(WBStyle::faded(m_palette.text, row.limitMarker ? 0.7 : 0.45));
            painter.drawRoundedRect(QRectF(track.left() + std::min(row.marker * m_barWidth - 1, m_barWidth - 2),
                                        y + (rowHeight - 10) / 2, 2, 10),
                1, 1);
        }
        const double valueHeight = QFontMetricsF(valueFont).height();
        WBStyle::text(&painter, QPointF(track.right() + 10, y + (rowHeight - valueHeight) / 2), row.value, valueFont,
            row.over ? kOverText : m_palette.textAt(0.6));
        y += rowHeight + 7;
    }
}
