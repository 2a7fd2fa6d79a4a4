/*
 * Lays out and paints today's agenda as one column, and opens the calendar when its timeline is
 * clicked in the notch. Changes in the store, the clock or the hour format trigger a refresh. mode
 * turns access, events and read failures into one state, which both updateButtons and draw follow.
 * draw works downwards with a running y, collecting the texts in shown and the painting as
 * closures that run later; drawTimeline adds the event rows and records the area that
 * mouseReleaseEvent tests.
 */
#include "Features/Everyday/AgendaWidget.h"

#include "Features/Everyday/AgendaTimeline.h"
#include "Features/Everyday/EverydayCalmLine.h"
#include "Features/Everyday/EverydayPermissionHint.h"
#include "Features/Everyday/EverydaySectionLabel.h"
#include "Features/Everyday/EverydayStore.h"
#include "Features/Everyday/EverydayStyle.h"
#include "Features/Everyday/EverydayText.h"
#include "Features/Everyday/EverydayUI.h"
#include "Features/Everyday/SoftShadow.h"
#include "Render/Icons.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

using EverydayStyle::faded;

namespace {

constexpr double kAgendaWidth = EverydayStyle::kColumnWidth;
constexpr double kAgendaSpacing = 12;
// Width of the strip between the times and the texts; the dots sit on its middle, 11 to the right
// of the time column.
constexpr double kRail = 22;
constexpr double kAgendaRowGap = 16;
// Length of a full progress bar; a live event that is half over fills 85 of it.
constexpr double kBar = 170;

const QString kAnchor = QStringLiteral("Privacy_Calendars");

} // namespace

AgendaWidget::AgendaWidget(const Palette& palette, bool inNotch, AppState& state, EverydayStore& store,
    PreferencesStore& prefs, int maxRows, int timeColumn, QWidget* parent)
    : EverydayView(palette, inNotch, parent)
    , m_state(state)
    , m_store(store)
    , m_prefs(prefs)
    , m_maxRows(maxRows)
    , m_timeColumn(timeColumn)
{
    // The clock matters as much as the data: as now advances, events end, countdowns shrink and
    // bars grow without any change in the store.
    refreshOn(&m_store, &EverydayStore::changed);
    refreshOn(&m_state, &AppState::nowChanged);
    refreshOn(&m_prefs, &PreferencesStore::use24HourClockChanged);
    refresh();
}

// Access is settled first, then events that still show win over a failed read, so a failure is
// reported only when there is nothing left to list.
AgendaWidget::Mode AgendaWidget::mode() const
{
    switch (m_store.agendaAccess()) {
    case EverydayAccess::granted:
        break;
    case EverydayAccess::notDetermined:
        // Outside the notch there is no button to ask with, so undecided access shows as a hint
        // there.
        return inNotch() ? Mode::allow : Mode::hint;
    case EverydayAccess::denied:
        return Mode::hint;
    }
    if (!AgendaTimeline::visible(m_store.agenda(), m_state.now()).isEmpty())
        return Mode::timeline;
    // A read that failed must not pass for an empty day.
    return m_store.agendaFailed() ? Mode::failed : Mode::empty;
}

bool AgendaWidget::updateButtons()
{
    // The buttons exist only in the notch, and only for their state.
    const Mode current = mode();
    // This hint carries no message because draw builds its own with the text; both use the same
    // symbol and anchor.
    const EverydayPermissionHint hint(QStringLiteral("calendar"), QString(), kAnchor, palette(), true);
    return showAccessButtons(
        inNotch() && current == Mode::allow, inNotch() && current == Mode::hint,
        [this] { m_store.requestCalendarAccess(); }, hint, m_store);
}

int AgendaWidget::preferredWidth() const
{
    return int(kAgendaWidth);
}

void AgendaWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The desktop lets clicks through; in the notch a click on the day opens
    // the calendar.
    if (inNotch() && m_timelineRect.contains(event->position()))
        Q_EMIT timelineActivated();
    EverydayView::mouseReleaseEvent(event);
}

DrawnContentView::Drawing AgendaWidget::draw(int width) const
{
    Drawing drawing;
    QStringList& shown = drawing.shown;
    QList<Painting>& paint = drawing.paintings;
    const QDateTime now = m_state.now();
    const Mode current = mode();
    const QList<AgendaEvent> visible = AgendaTimeline::visible(m_store.agenda(), now);
    const Palette& colours = palette();
    const QColor text = colours.text;

    double y = 0;
    // The permission states show no count, whatever events the store holds. In the empty and
    // failed states the visible list is empty, so in effect only the timeline gets one.
    const std::optional<QString> trailing
        = current == Mode::timeline || current == Mode::empty || current == Mode::failed
        ? AgendaTimeline::headerTrailing(visible)
        : std::nullopt;
    const EverydaySectionLabel label(tr("Today"), colours, trailing);
    shown << label.shownText();
    if (trailing)
        shown << *trailing;
    // The label is captured by value because the closure runs after draw has returned and its
    // locals are gone.
    paint << [label](QPainter& painter) { label.paint(painter, QPointF(0, 0), kAgendaWidth); };
    y += label.size(kAgendaWidth).height();

    if (current == Mode::allow || current == Mode::hint) {
        y += kAgendaSpacing;
        // No calendar found: where Kivo looks, in a line that fits.
        const QString message = m_store.agendaAccess() == EverydayAccess::notDetermined
            ? tr("From ~/.calendars, .ics or Evolution")
            : tr("Allow Calendar access in Settings");
        const EverydayPermissionHint hint(QStringLiteral("calendar"), message, kAnchor, colours, inNotch());
        shown << message;
        paint << [hint, y](QPainter& painter) { hint.paint(painter, QPointF(0, y), kAgendaWidth); };
        EverydayButton* button = current == Mode::allow ? requestButton() : openSettingsButton();
        // The buttons exist only in the notch, so the desktop ends here, with the height of a
        // single line.
        if (!button)
            return finished(drawing, width, y + EverydayCalmLine::kHeight);
        const QSize size = button->sizeHint();
        // The hint gives the button's place relative to itself, so y is added before rounding to
        // whole pixels.
        button->setGeometry(QRect((QPointF(0, y) + hint.buttonOrigin()).toPoint(), size));
        shown << button->text();
        // With a button the hint's height depends on that button's height, so it is passed in.
        return finished(drawing, width, y + hint.height(size.height()));
    }

    // The all-day strip.
    if (!m_store.allDayTitles().isEmpty()) {
        y += kAgendaSpacing;
        const QString strip = AgendaTimeline::allDayText(m_store.allDayTitles());
        shown << strip;
        const EverydayText line(strip, EverydayStyle::font(12, QFont::Normal), colours.textAt(0.7));
        const double symbol = 12;
        // Padding, symbol, gap, text and padding: a text 100 wide needs 10 + 12 + 7 + 100 + 10 =
        // 139. A longer one stops at the column width, and the text is then cut to what the same
        // parts leave over.
        const double stripWidth = std::min(kAgendaWidth, 10 + symbol + 7 + line.width() + 10);
        const double height = line.height() + 10;
        const EverydayText fitted = line.elided(stripWidth - 10 - symbol - 7 - 10);
        // The closure copies y as it is now, so it must be created before y moves past the strip.
        paint << [=](QPainter& painter) {
            painter.fillPath(EverydayStyle::capsule(QRectF(0, y, stripWidth, height)), colours.cardFill);
            Icons::paint(painter, QRectF(10, y + (height - symbol) / 2, symbol, symbol), QStringLiteral("sun.max"),
                colours.accentText(0.85, true));
            fitted.paint(painter, QPointF(10 + symbol + 7, y + 5));
        };
        y += height;
    }

    // Handled after the strip, so all-day titles the store holds still show above the failure
    // line.
    if (current == Mode::failed) {
        y += kAgendaSpacing;
        const EverydayCalmLine line(
            QStringLiteral("exclamationmark.triangle"), tr("Your calendars could not be read"), colours);
        shown << line.text();
        paint << [line, y](QPainter& painter) { line.paint(painter, QPointF(0, y), kAgendaWidth); };
        return finished(drawing, width, y + EverydayCalmLine::kHeight);
    }

    if (current == Mode::empty) {
        y += kAgendaSpacing;
        // Tells a day whose events have all ended from one that had no timed events.
        const bool had = m_store.hadEventsToday();
        const EverydayText title(had ? tr("That's everything for today") : tr("Your day is wide open"),
            EverydayStyle::font(16, QFont::Normal), faded(text, 0.88));
        const EverydayText subtitle(had ? tr("Nothing else on the calendar") : tr("No events on the calendar"),
            EverydayStyle::font(12, QFont::Light), colours.textAt(0.5));
        shown << title.text() << subtitle.text();
        // At least the symbol's width of 24; a short pair of texts is then centred in that height,
        // and the symbol, 20 high, is centred beside it.
        const double height = std::max(24.0, title.height() + 2 + subtitle.height());
        const QString symbol = had ? QStringLiteral("checkmark.circle") : QStringLiteral("sun.horizon");
        paint << [=](QPainter& painter) {
            Icons::paint(painter, QRectF(0, y + height / 2 - 10, 24, 20), symbol, colours.accentText(0.9, true));
            const double top = y + (height - title.height() - 2 - subtitle.height()) / 2;
            // The texts start after the symbol's 24 and a gap of 12.
            title.paint(painter, QPointF(36, top));
            subtitle.paint(painter, QPointF(36, top + title.height() + 2));
        };
        return finished(drawing, width, y + height);
    }

    y += kAgendaSpacing;
    // y is passed by reference and comes back at the bottom of the timeline, which gives the total
    // height.
    drawTimeline(drawing, y);
    return finished(drawing, width, y);
}

// Appends the rows to drawing and moves y past them. Each row works out its height first, then
// adds one closure for its texts and one for its piece of the rail, so texts and dots share the
// same y.
void AgendaWidget::drawTimeline(Drawing& drawing, double& y) const
{
    QStringList& shown = drawing.shown;
    QList<Painting>& paint = drawing.paintings;
    const QDateTime now = m_state.now();
    const bool use24h = m_prefs.use24HourClock();
    const QList<AgendaEvent> visible = AgendaTimeline::visible(m_store.agenda(), now);
    const Palette& colours = palette();
    const QColor text = colours.text;
    const QColor accent = colours.accent;
    // Kept because y moves on, while the clickable area at the end needs the starting point.
    const double top = y;
    const QList<AgendaTimeline::Row> rows = AgendaTimeline::rows(visible, now, m_maxRows);
    // With a time column of 50, the texts would begin at 50 + 22 + 6 = 78 and take the rest of the
    // column.
    const double textLeft = m_timeColumn + kRail + 6;
    const double textWidth = kAgendaWidth - textLeft;
    const QColor railColour = faded(text, 0.14);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const AgendaTimeline::Row& row = rows.at(i);
        const bool first = i == 0;
        const bool last = i == rows.size() - 1;
        // The gap belongs to the row above it, so that row's rail runs through the gap and meets
        // the next row's without a break. The last row has none.
        const double bottomPad = last ? 0 : kAgendaRowGap;
        double rowHeight = 0;
        double dotTop = 0;
        if (row.kind == AgendaTimeline::Row::Kind::now) {
            // Puts the dot's centre at 4.5 + 4.5 = 9, the middle of the 18-high line and of the
            // fading stroke, which is 1 high and starts at 8.5.
            dotTop = 4.5;
            const EverydayText nowText(tr("Now"), EverydayStyle::font(13, QFont::DemiBold), colours.accentText());
            shown << nowText.text();
            std::optional<EverydayText> next;
            if (row.event) {
                next = EverydayText(tr("Next in %1").arg(AgendaTimeline::relative(now, row.event->start)),
                    EverydayStyle::font(12, QFont::Normal), colours.textAt(0.55), 0, EverydayText::Digits::tabular);
                shown << next->text();
                // The countdown starts 64 in, after the stroke's 56 and a gap of 8, so only the
                // remaining width is available.
                next = next->elided(textWidth - 64);
            }
            rowHeight = 18 + bottomPad;
            // y is a reference, but [=] copies the value it has now; the later y += rowHeight
            // therefore does not move what this row paints.
            paint << [=](QPainter& painter) {
                nowText.paint(painter, QPointF(0, y + (18 - nowText.height()) / 2));
                QLinearGradient fade(QPointF(textLeft, 0), QPointF(textLeft + 56, 0));
                fade.setColorAt(0, faded(accent, 0.7));
                fade.setColorAt(1, faded(accent, 0));
                painter.fillRect(QRectF(textLeft, y + 8.5, 56, 1), fade);
                if (next)
                    next->paint(painter, QPointF(textLeft + 64, y + (18 - next->height()) / 2));
            };
        } else {
            const AgendaEvent& event = *row.event;
            dotTop = 6;
            const EverydayText start(EverydayUI::time(event.start, use24h),
                EverydayStyle::font(13, row.live ? QFont::DemiBold : QFont::Medium),
                faded(text, row.live ? 0.95 : 0.72), 0, EverydayText::Digits::tabular);
            // A title is absent when titles are off or the event has none; both read "Busy", in a
            // fainter colour.
            const bool busy = !event.title;
            const double titleOpacity = busy ? 0.7 : (row.live ? 0.97 : 0.88);
            const EverydayText title(event.title.value_or(tr("Busy")),
                EverydayStyle::font(15, row.live ? QFont::Medium : QFont::Normal), faded(text, titleOpacity));
            const EverydayText meta(AgendaTimeline::meta(event, row.live, now, use24h),
                EverydayStyle::font(12, QFont::Light), row.live ? colours.accentText(0.95) : colours.textAt(0.5), 0,
                EverydayText::Digits::tabular);
            const double progress = AgendaTimeline::progress(event, now);
            // Besides the texts, what is drawn: the ring's colour and the bar's length.
            shown << start.text() << title.text() << meta.text() << event.colorHex.value_or(QString());
            // Rounded to whole units, so a smaller change in progress leaves this entry the same.
            if (row.live)
                shown << QString::number(qRound(progress * kBar));
            double textHeight = title.height() + 4 + meta.height();
            // Room for the bar: gaps of 4 and 2, then 3 for the bar itself. barTop below uses the
            // same gaps, so the two must change together.
            if (row.live)
                textHeight += 4 + 2 + 3;
            // The time is painted 2 below the top, so its height counts with that offset; the
            // taller side sets the row.
            rowHeight = std::max(2 + start.height(), textHeight + bottomPad);
            // The time may shrink a little before it is cut.
            EverydayText shownStart = start;
            if (start.width() > m_timeColumn) {
                QFont smaller = start.font();
                // A pixel size of 13 becomes floor(11.05) = 11, and never less than 1, since Qt
                // rejects a pixel size of zero. If the time is still too wide, it is elided.
                smaller.setPixelSize(std::max(1, int(std::floor(smaller.pixelSize() * 0.85))));
                shownStart = EverydayText(start.text(), smaller, start.colour()).elided(m_timeColumn);
            }
            const EverydayText shownTitle = title.elided(textWidth);
            const EverydayText shownMeta = meta.elided(textWidth);
            const bool live = row.live;
            paint << [=](QPainter& painter) {
                shownStart.paint(painter, QPointF(0, y + 2));
                shownTitle.paint(painter, QPointF(textLeft, y));
                shownMeta.paint(painter, QPointF(textLeft, y + title.height() + 4));
                if (live) {
                    const double barTop = y + title.height() + 4 + meta.height() + 4 + 2;
                    const QRectF track(textLeft, barTop, kBar, 3);
                    painter.fillPath(EverydayStyle::capsule(track), faded(text, 0.1));
                    // A bar that has just begun keeps a visible stub: progress 0.01 would give 1.7
                    // and is drawn as 4.
                    const double fill = std::max(4.0, progress * kBar);
                    painter.fillPath(EverydayStyle::capsule(QRectF(textLeft, barTop, fill, 3)), faded(accent, 0.85));
                }
            };
        }
        // The rail: a line through the dots, clear above the first and below the last.
        const double cx = m_timeColumn + kRail / 2;
        const bool nowRow = row.kind == AgendaTimeline::Row::Kind::now;
        const bool live = row.live;
        // The now row is ruled out first, because it may have no event, and its next event's
        // colour is not its own. A colour that cannot be read falls back to the accent.
        const QColor tint = !nowRow && row.event->colorHex
            ? EverydayStyle::colourFromHex(*row.event->colorHex).value_or(accent)
            : accent;
        paint << [=](QPainter& painter) {
            // The two halves of the line meet at dotTop + 5, about the dot's centre, and the dot
            // is painted after them. A row that is both first and last gets no line at all.
            if (!first)
                painter.fillRect(QRectF(cx - 0.5, y, 1, dotTop + 5), railColour);
            if (!last)
                painter.fillRect(QRectF(cx - 0.5, y + dotTop + 5, 1, rowHeight - dotTop - 5), railColour);
            const QPointF centre(cx, y + dotTop + 4.5);
            painter.setPen(Qt::NoPen);
            if (nowRow) {
                SoftShadow::draw(painter, QRectF(centre.x() - 4.5, centre.y() - 4.5, 9, 9), 5, QPointF(0, 0),
                    faded(accent, 0.7), [&](QPainter& mask) {
                        mask.setPen(Qt::NoPen);
                        mask.setBrush(Qt::black);
                        mask.drawEllipse(centre, 4.5, 4.5);
                    });
                painter.setBrush(accent);
                painter.drawEllipse(centre, 4.5, 4.5);
            } else if (live) {
                // A faint halo of radius 8.5 under the solid dot marks a running event; it leaves
                // 2.5 free on each side of the 22-wide rail.
                painter.setBrush(faded(accent, 0.22));
                painter.drawEllipse(centre, 8.5, 8.5);
                painter.setBrush(accent);
                painter.drawEllipse(centre, 4.5, 4.5);
            } else {
                painter.setBrush(QColor(0, 0, 0, 64));
                painter.drawEllipse(centre, 4.5, 4.5);
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(faded(tint, 0.95), 2));
                // With a pen 2 wide, half of the stroke lies outside the radius, so the ring
                // reaches 3.5 + 1 = 4.5, the size of the filled dots.
                painter.drawEllipse(centre, 3.5, 3.5);
                painter.setPen(Qt::NoPen);
            }
        };
        y += rowHeight;
    }
    // The now marker does not count here either: seven visible events with a limit of four give
    // "+3 more later today".
    if (visible.size() > m_maxRows) {
        const EverydayText more(tr("+%1 more later today").arg(visible.size() - m_maxRows),
            EverydayStyle::font(12, QFont::Normal), colours.textAt(0.45));
        shown << more.text();
        // The last row has no gap below it, so this line brings its own.
        y += 10;
        // 28 is the rail's 22 plus 6, which lines the text up with the titles above.
        const QPointF origin(m_timeColumn + 28, y);
        paint << [more, origin](QPainter& painter) { more.paint(painter, origin); };
        y += more.height();
    }
    // Covers the full column width from the first row to the end of the last line, for the click
    // test in mouseReleaseEvent.
    m_timelineRect = QRectF(0, top, kAgendaWidth, y - top);
}
