/*
 * Lays out the world clocks as a heading and one row per city. draw() does not paint: it measures
 * the texts, collects them in the Drawing and adds closures that paint later, each with its
 * positions already worked out. The stored list is read afresh on every draw, so the widget keeps
 * no copy that could grow old. A new minute, a change of the hour format or a change of the stored
 * list asks for a new drawing.
 */
#include "Features/Everyday/WorldClocksWidget.h"

#include "Features/Everyday/DatePatterns.h"
#include "Features/Everyday/EverydayCalmLine.h"
#include "Features/Everyday/EverydaySectionLabel.h"
#include "Features/Everyday/EverydaySettings.h"
#include "Features/Everyday/EverydayStyle.h"
#include "Features/Everyday/EverydayText.h"
#include "Features/Everyday/WorldClocks.h"
#include "Render/Icons.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Ui/Framing/InlineSeparator.h"

#include <QCoreApplication>
#include <QPainter>
#include <cmath>

namespace {

constexpr double kWorldClocksWidth = EverydayStyle::kColumnWidth;
// Side of the round badge. It is a double like the heights it is compared with, as std::max over a
// list needs one type.
constexpr double kBadge = 32;

} // namespace

WorldClocksWidget::WorldClocksWidget(const Palette& palette, bool inNotch, AppState& state, PreferencesStore& prefs,
    EverydaySettings& settings, QWidget* parent)
    : EverydayView(palette, inNotch, parent)
    , m_state(state)
    , m_prefs(prefs)
    , m_settings(settings)
{
    refreshOn(&m_state, &AppState::nowChanged);
    refreshOn(&m_prefs, &PreferencesStore::use24HourClockChanged);
    // The signal reports changes of other settings as well; only the key of the city list concerns
    // this view.
    connect(&m_settings, &EverydaySettings::changed, this, [this](const QString& key) {
        if (key == EverydaySettings::worldClocks.key)
            scheduleRefresh();
    });
    refresh();
}

// The suffix is kept apart from the digits so that draw() can set it in a smaller font; on the
// 24-hour clock it is nullopt, and no room is reserved for it.
std::pair<QString, std::optional<QString>> WorldClocksWidget::timeParts(
    const QDateTime& moment, const QTimeZone& zone, bool use24h)
{
    if (use24h)
        return {DatePatterns::format(moment, QStringLiteral("HH:mm"), zone), std::nullopt};
    return {DatePatterns::format(moment, QStringLiteral("h:mm"), zone),
        DatePatterns::format(moment, QStringLiteral("a"), zone)};
}

int WorldClocksWidget::preferredWidth() const
{
    return int(kWorldClocksWidth);
}

DrawnContentView::Drawing WorldClocksWidget::draw(int width) const
{
    Drawing drawing;
    // One moment serves the default cities, the badges, the day words and the times, so a drawing
    // agrees with itself.
    const QDateTime now = m_state.now();
    const QList<WorldCity> cities = WorldClocks::load(m_settings, now);
    const EverydaySectionLabel label(tr("World clocks"), palette());
    drawing.shown << label.shownText();
    // Painting happens after draw() has returned, so the closures hold copies and no references to
    // locals.
    drawing.paintings << [label](QPainter& painter) { label.paint(painter, QPointF(0, 0), kWorldClocksWidth); };
    double y = label.size(kWorldClocksWidth).height() + 12;
    // load() gives the default cities when nothing valid is stored, so an empty list here means
    // that the user removed them all.
    if (cities.isEmpty()) {
        const EverydayCalmLine line(QStringLiteral("globe"), tr("Add cities in Settings > Widgets"), palette());
        drawing.shown << line.text();
        drawing.paintings << [line, y](QPainter& painter) { line.paint(painter, QPointF(0, y), kWorldClocksWidth); };
        return finished(drawing, width, y + EverydayCalmLine::kHeight);
    }
    const QColor text = palette().text;
    const bool use24h = m_prefs.use24HourClock();
    for (qsizetype i = 0; i < cities.size(); ++i) {
        const WorldCity& city = cities.at(i);
        const QTimeZone zone = WorldClocks::zoneOf(city);
        const WorldClocks::Glyph glyph = WorldClocks::glyph(zone, now);
        const std::pair<QString, std::optional<QString>> time = timeParts(now, zone, use24h);
        const EverydayText name(city.name, EverydayStyle::font(15, QFont::Medium), faded(text, 0.92));
        const EverydayText detail(
            WorldClocks::dayWord(zone, now) + InlineSeparator::text() + WorldClocks::offset(zone, now),
            EverydayStyle::font(12, QFont::Light), palette().textAt(0.5));
        // Digits of equal width keep the clock from shifting sideways when a 1 follows an 8.
        const EverydayText clock(
            time.first, EverydayStyle::font(26, QFont::Light), faded(text, 0.95), 0, EverydayText::Digits::tabular);
        std::optional<EverydayText> period;
        if (time.second)
            period = EverydayText(*time.second, EverydayStyle::font(11, QFont::DemiBold), palette().textAt(0.5));
        // The full texts are listed, not the elided ones painted below.
        drawing.shown << glyph.symbol << name.text() << detail.text() << clock.text();
        if (period)
            drawing.shown << period->text();

        const double textHeight = name.height() + 2 + detail.height();
        // The tallest of badge, texts and clock decides, with 8 above and below: texts of 30 and a
        // clock of 28 leave the badge's 32, so the row is 48 high.
        const double rowHeight = 8 + std::max({kBadge, textHeight, clock.height()}) + 8;
        const double middle = y + rowHeight / 2;
        const double clockWidth = clock.width() + (period ? 3 + period->width() : 0);
        const double clockLeft = kWorldClocksWidth - clockWidth;
        const double textLeft = kBadge + 12;
        // What remains between badge and clock, less a gap of 8: a clock starting at 200 leaves
        // 200 - 8 - 44 = 148. A very wide clock gives 0, never a negative width.
        const double room = std::max(0.0, clockLeft - 8 - textLeft);
        const EverydayText shownName = name.elided(room);
        const EverydayText shownDetail = detail.elided(room);
        const bool divided = i + 1 < cities.size();
        // Copying matters for y above all, which moves on to the next row right after this.
        drawing.paintings << [=](QPainter& painter) {
            const QRectF badge(0, middle - kBadge / 2, kBadge, kBadge);
            painter.setPen(Qt::NoPen);
            painter.setBrush(glyph.day ? QColor::fromRgbF(1.0f, 0.78f, 0.4f, 0.16f) : faded(text, 0.08));
            painter.drawEllipse(badge);
            const QColor symbolColour
                = glyph.day ? QColor::fromRgbF(1.0f, 0.8f, 0.45f) : QColor::fromRgbF(0.75f, 0.8f, 1.0f);
            // An inset of 9 on each side leaves the symbol 14 of the badge's 32.
            Icons::paint(painter, badge.adjusted(9, 9, -9, -9), glyph.symbol, symbolColour);

            // The clock is centred and the suffix shares its baseline. With middle 24, height 30
            // and ascent 24 the baseline is 33, and a suffix with ascent 10 starts at 23.
            const double baseline = middle - clock.height() / 2 + clock.ascent();
            clock.paint(painter, QPointF(clockLeft, baseline - clock.ascent()));
            if (period)
                period->paint(painter, QPointF(clockLeft + clock.width() + 3, baseline - period->ascent()));

            const double top = middle - textHeight / 2;
            shownName.paint(painter, QPointF(textLeft, top));
            shownDetail.paint(painter, QPointF(textLeft, top + name.height() + 2));
            // 44 equals textLeft, so the line starts under the texts and leaves the badge column
            // free.
            if (divided)
                painter.fillRect(QRectF(44, y + rowHeight, kWorldClocksWidth - 44, 0.5), faded(text, 0.07));
        };
        y += rowHeight;
    }
    return finished(drawing, width, y);
}
