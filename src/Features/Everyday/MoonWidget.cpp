/*
 * Shows the Moon's phase as a lit disc beside a column of four text lines, all derived from the
 * model's current moment. The clock and, when there is one, the location both lead to refresh().
 * draw() computes the phase, measures the texts, and returns a closure that paints them later at
 * fixed offsets. The hemisphere affects the disc alone, so it is looked up separately from the
 * phase and also goes into unspokenState().
 */
#include "Features/Everyday/MoonWidget.h"

#include "Features/Everyday/DatePatterns.h"
#include "Features/Everyday/EverydaySectionLabel.h"
#include "Features/Everyday/EverydayStyle.h"
#include "Features/Everyday/EverydayText.h"
#include "Features/Everyday/MoonDisc.h"
#include "Sampling/LocationManager.h"
#include "State/AppState.h"

#include <QCoreApplication>
#include <QPainter>
#include <cmath>

namespace {

constexpr double kMoonWidth = 340;
constexpr double kDisc = 84;
constexpr double kDiscPad = 4;
constexpr double kMoonGap = 20;

} // namespace

MoonWidget::MoonWidget(
    const Palette& palette, bool inNotch, AppState& state, const LocationManager* location, QWidget* parent)
    : EverydayView(palette, inNotch, parent)
    , m_state(state)
    , m_location(location)
{
    // Passing this as the context ends the connection when the widget is destroyed. The state is
    // held by reference and the location by plain pointer, so both must outlive the widget.
    connect(&m_state, &AppState::nowChanged, this, [this] { refresh(); });
    if (m_location)
        connect(m_location, &LocationManager::coordinateChanged, this, [this] { refresh(); });
    refresh();
}

QString MoonWidget::litLine(const MoonPhase::Info& info)
{
    // Rounds to the nearest whole percent: 0.424 gives 42, and 0.996 already gives 100, so "100%
    // lit" can appear before the exact full Moon.
    const qint64 percent = qint64(std::round(info.illumination * 100));
    return QString::number(percent) + QStringLiteral("% lit · ")
        + (info.waxing ? QStringLiteral("growing") : QStringLiteral("shrinking"));
}

QString MoonWidget::fullMoonLine(const QDateTime& now, const MoonPhase::Info& info, const QTimeZone& zone)
{
    // Tested before the search, because next() looks only forward: a few hours past full it would
    // find the next full Moon, about 29 days away. A lit share of 0.985 lies about 14 degrees from
    // 180, a little over a day on either side.
    if (info.illumination >= 0.985)
        return tr("Full moon tonight");
    const std::optional<QDateTime> full = MoonPhase::next(180, now);
    if (!full)
        return QString();
    const QTimeZone z = zone.isValid() ? zone : QTimeZone::systemTimeZone();
    // Both instants go to the same zone before their dates are taken, so this counts midnights and
    // not spans of 24 hours. From 23:00 on the 1st to 01:00 on the 3rd is 26 hours but gives 2.
    const qint64 days = now.toTimeZone(z).date().daysTo(full->toTimeZone(z).date());
    if (days == 1)
        return tr("Full moon tomorrow");
    if (days == 0)
        return tr("Full moon tonight");
    return QStringLiteral("Full moon in ") + QString::number(days) + QStringLiteral(" days · ")
        + DatePatterns::formatSkeleton(*full, QStringLiteral("EEEMMMd"), z);
}

bool MoonWidget::drawsSouthern() const
{
    // A missing location and a location without a coordinate both count as north, as does latitude
    // 0 itself.
    const std::optional<GeoCoordinate> where = m_location ? m_location->coordinate() : std::nullopt;
    return where && where->latitude < 0;
}

int MoonWidget::preferredWidth() const
{
    return int(kMoonWidth);
}

QString MoonWidget::unspokenState() const
{
    // The disc moves too little in a minute to see, and turns over with the
    // hemisphere though no text changes.
    const MoonPhase::Info info = MoonPhase::info(m_state.now());
    // Half-percent steps: 0.424 gives 85 and 0.426 still gives 85, so small changes leave the
    // string equal. Growing or shrinking needs no mark here because litLine() already puts it into
    // the text.
    return QString::number(qRound(info.illumination * 200)) + (drawsSouthern() ? u'S' : u'N');
}

DrawnContentView::Drawing MoonWidget::draw(int width) const
{
    const QDateTime now = m_state.now();
    const MoonPhase::Info info = MoonPhase::info(now);
    const QColor text = palette().text;
    const EverydaySectionLabel label(tr("Moon"), palette());
    const EverydayText name(info.name, EverydayStyle::font(22, QFont::Light), faded(text, 0.95));
    const EverydayText lit(
        litLine(info), EverydayStyle::font(13, QFont::Normal), palette().textAt(0.6), 0, EverydayText::Digits::tabular);
    const EverydayText full(
        fullMoonLine(now, info), EverydayStyle::font(13, QFont::Normal), palette().accentText(0.95));
    Drawing drawing;
    drawing.shown << label.shownText() << name.text() << lit.text() << full.text();

    // The text starts at 84 + 8 + 20 = 112, which leaves 228 of the 340 points for it.
    const double textLeft = kDisc + 2 * kDiscPad + kMoonGap;
    const double textWidth = kMoonWidth - textLeft;
    const double labelHeight = label.size(textWidth).height();
    const double column = labelHeight + 6 + name.height() + 6 + lit.height() + 6 + full.height();
    const double discBox = kDisc + 2 * kDiscPad;
    const double height = std::max(column, discBox);
    const MoonDisc disc(info.illumination, info.waxing, drawsSouthern(), kDisc);
    // Only the painted copies are shortened. The shown list above keeps the full strings, and the
    // column is measured from the full texts.
    const EverydayText shownName = name.elided(textWidth);
    const EverydayText shownLit = lit.elided(textWidth);
    const EverydayText shownFull = full.elided(textWidth);
    // Captured by value because the closure leaves with the returned drawing, after these locals
    // are gone.
    drawing.paintings << [=](QPainter& painter) {
        // The disc and the column are each centred in the taller of the two. With a column of 80
        // the height is 92, so the disc starts at 4 and the text at 6.
        disc.paint(painter, QPointF(kDiscPad, (height - discBox) / 2 + kDiscPad));
        double y = (height - column) / 2;
        label.paint(painter, QPointF(textLeft, y), textWidth);
        y += labelHeight + 6;
        shownName.paint(painter, QPointF(textLeft, y));
        y += name.height() + 6;
        shownLit.paint(painter, QPointF(textLeft, y));
        y += lit.height() + 6;
        shownFull.paint(painter, QPointF(textLeft, y));
    };
    return finished(drawing, width, height);
}
