#include "Features/Everyday/WorldClocksWidget.h"

#include "Features/Everyday/DatePatterns.h"
#include "Features/Everyday/EverydayCalmLine.h"
#include "Features/Everyday/EverydaySectionLabel.h"
#include "Features/Everyday/EverydaySettings.h"
#include "Features/Everyday/EverydayStyle.h"
#include "Features/Everyday/EverydayText.h"
#include "Features/Everyday/WorldClocks.h"
#include "Platform/Coalescer.h"
#include "Render/Icons.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

#include <QCoreApplication>
#include <QPainter>
#include <cmath>

using EverydayStyle::faded;

namespace {

constexpr double kWorldClocksWidth = EverydayStyle::kColumnWidth;
constexpr double kBadge = 32;

} // namespace

WorldClocksWidget::WorldClocksWidget(const Palette& palette, bool inNotch, AppState& state, PreferencesStore& prefs,
    EverydaySettings& settings, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_state(state)
    , m_prefs(prefs)
    , m_settings(settings)
    , m_refresh(new Coalescer([this] { refresh(); }, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&m_state, &AppState::nowChanged, m_refresh, &Coalescer::trigger);
    connect(&m_prefs, &PreferencesStore::use24HourClockChanged, m_refresh, &Coalescer::trigger);
    connect(&m_settings, &EverydaySettings::changed, this, [this](const QString& key) {
        if (key == EverydaySettings::worldClocks.key)
            m_refresh->trigger();
    });
    refresh();
}

std::pair<QString, std::optional<QString>> WorldClocksWidget::timeParts(
    const QDateTime& moment, const QTimeZone& zone, bool use24h)
{
    if (use24h)
        return {DatePatterns::format(moment, QStringLiteral("HH:mm"), zone), std::nullopt};
    return {DatePatterns::format(moment, QStringLiteral("h:mm"), zone),
        DatePatterns::format(moment, QStringLiteral("a"), zone)};
}

void WorldClocksWidget::refresh()
{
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

QStringList WorldClocksWidget::shownTexts() const
{
    QStringList texts;
    render(nullptr, &texts);
    return texts;
}

QSize WorldClocksWidget::sizeHint() const
{
    return QSize(int(kWorldClocksWidth), m_height);
}

void WorldClocksWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    render(&painter, nullptr);
}

double WorldClocksWidget::render(QPainter* painter, QStringList* texts) const
{
    const auto note = [texts](const QString& text) {
        if (texts)
            texts->append(text);
    };
    const QDateTime now = m_state.now();
    const QList<WorldCity> cities = WorldClocks::load(m_settings, now);
    const EverydaySectionLabel label(tr("World clocks"), m_palette);
    note(label.shownText());
    if (painter)
        label.paint(*painter, QPointF(0, 0), kWorldClocksWidth);
    double y = label.size(kWorldClocksWidth).height() + 12;
    if (cities.isEmpty()) {
        const EverydayCalmLine line(QStringLiteral("globe"), tr("Add cities in Settings > Widgets"), m_palette);
        note(line.text());
        if (painter)
            line.paint(*painter, QPointF(0, y), kWorldClocksWidth);
        return y + EverydayCalmLine::kHeight;
    }
    const QColor& text = m_palette.text;
    const bool use24h = m_prefs.use24HourClock();
    for (qsizetype i = 0; i < cities.size(); ++i) {
        const WorldCity& city = cities.at(i);
        const QTimeZone zone = WorldClocks::zoneOf(city);
        const WorldClocks::Glyph glyph = WorldClocks::glyph(zone, now);
        const auto [time, suffix] = timeParts(now, zone, use24h);
        const EverydayText name(city.name, EverydayStyle::font(15, QFont::Medium), faded(text, 0.92));
        const EverydayText detail(
            WorldClocks::dayWord(zone, now) + QStringLiteral(" · ") + WorldClocks::offset(zone, now),
            EverydayStyle::font(12, QFont::Light), faded(text, 0.5));
        const EverydayText clock(
            time, EverydayStyle::font(26, QFont::Light), faded(text, 0.95), 0, EverydayText::Digits::tabular);
        std::optional<EverydayText> period;
        if (suffix)
            period = EverydayText(*suffix, EverydayStyle::font(11, QFont::DemiBold), faded(text, 0.5));
        note(glyph.symbol);
        note(name.text());
        note(detail.text());
        note(clock.text());
        if (period)
            note(period->text());

        const double textHeight = name.height() + 2 + detail.height();
        const double rowHeight = 8 + std::max({kBadge, textHeight, clock.height()}) + 8;
        if (painter) {
            const double middle = y + rowHeight / 2;
            const QRectF badge(0, middle - kBadge / 2, kBadge, kBadge);
            painter->setPen(Qt::NoPen);
            painter->setBrush(glyph.day ? QColor::fromRgbF(1.0f, 0.78f, 0.4f, 0.16f) : faded(text, 0.08));
            painter->drawEllipse(badge);
            const QColor symbolColour
                = glyph.day ? QColor::fromRgbF(1.0f, 0.8f, 0.45f) : QColor::fromRgbF(0.75f, 0.8f, 1.0f);
            Icons::paint(*painter, badge.adjusted(9, 9, -9, -9), glyph.symbol, symbolColour);

            const double clockWidth = clock.width() + (period ? 3 + period->width() : 0);
            const double clockLeft = kWorldClocksWidth - clockWidth;
            const double baseline = middle - clock.height() / 2 + clock.ascent();
            clock.paint(*painter, QPointF(clockLeft, baseline - clock.ascent()));
            if (period)
                period->paint(*painter, QPointF(clockLeft + clock.width() + 3, baseline - period->ascent()));

            const double textLeft = kBadge + 12;
            const double room = std::max(0.0, clockLeft - 8 - textLeft);
            const double top = middle - textHeight / 2;
            name.elided(room).paint(*painter, QPointF(textLeft, top));
            detail.elided(room).paint(*painter, QPointF(textLeft, top + name.height() + 2));
        }
        y += rowHeight;
        if (i + 1 < cities.size() && painter)
            painter->fillRect(QRectF(44, y, kWorldClocksWidth - 44, 0.5), faded(text, 0.07));
    }
    return y;
}
