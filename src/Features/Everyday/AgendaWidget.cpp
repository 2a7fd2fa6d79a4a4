#include "Features/Everyday/AgendaWidget.h"

#include "Features/Everyday/AgendaTimeline.h"
#include "Features/Everyday/EverydayButton.h"
#include "Features/Everyday/EverydayCalmLine.h"
#include "Features/Everyday/EverydayPermissionHint.h"
#include "Features/Everyday/EverydaySectionLabel.h"
#include "Features/Everyday/EverydayStore.h"
#include "Features/Everyday/EverydayStyle.h"
#include "Features/Everyday/EverydayText.h"
#include "Features/Everyday/EverydayUI.h"
#include "Features/Everyday/SoftShadow.h"
#include "Platform/Coalescer.h"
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
constexpr double kRail = 22;
constexpr double kAgendaRowGap = 16;
constexpr double kBar = 170;

} // namespace

AgendaWidget::AgendaWidget(const Palette& palette, bool inNotch, AppState& state, EverydayStore& store,
    PreferencesStore& prefs, int maxRows, int timeColumn, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_state(state)
    , m_store(store)
    , m_prefs(prefs)
    , m_maxRows(maxRows)
    , m_timeColumn(timeColumn)
    , m_refresh(new Coalescer([this] { refresh(); }, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&m_store, &EverydayStore::changed, m_refresh, &Coalescer::trigger);
    connect(&m_state, &AppState::nowChanged, m_refresh, &Coalescer::trigger);
    connect(&m_prefs, &PreferencesStore::use24HourClockChanged, m_refresh, &Coalescer::trigger);
    refresh();
}

AgendaWidget::Mode AgendaWidget::mode() const
{
    switch (m_store.agendaAccess()) {
    case EverydayAccess::granted:
        break;
    case EverydayAccess::notDetermined:
        return m_inNotch ? Mode::allow : Mode::hint;
    case EverydayAccess::denied:
        return Mode::hint;
    }
    if (!AgendaTimeline::visible(m_store.agenda(), m_state.now()).isEmpty())
        return Mode::timeline;
    // A read that failed must not pass for an empty day.
    return m_store.agendaFailed() ? Mode::failed : Mode::empty;
}

void AgendaWidget::refresh()
{
    const Mode current = mode();
    // The buttons exist only in the notch, and only for their state.
    const bool wantsAccess = m_inNotch && current == Mode::allow;
    const bool wantsSettings = m_inNotch && current == Mode::hint;
    const bool buttonsChanged = wantsAccess != bool(m_accessButton) || wantsSettings != bool(m_settingsButton);
    if (wantsAccess && !m_accessButton) {
        m_accessButton
            = new EverydayButton(EverydayButton::Shape::capsule, QString(), tr("Allow access"), m_palette, this);
        connect(m_accessButton, &QAbstractButton::clicked, this, [this] { m_store.requestCalendarAccess(); });
        m_accessButton->show();
    } else if (!wantsAccess && m_accessButton) {
        delete m_accessButton;
    }
    if (wantsSettings && !m_settingsButton) {
        const EverydayPermissionHint hint(
            QStringLiteral("calendar"), QString(), QStringLiteral("Privacy_Calendars"), m_palette, true);
        m_settingsButton = hint.makeButton(this, m_store);
        m_settingsButton->show();
    } else if (!wantsSettings && m_settingsButton) {
        delete m_settingsButton;
    }
    QStringList texts;
    const int height = int(std::ceil(render(nullptr, &texts)));
    if (height == m_height && texts == m_shown && !buttonsChanged)
        return;
    m_height = height;
    m_shown = texts;
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

QStringList AgendaWidget::shownTexts() const
{
    QStringList texts;
    render(nullptr, &texts);
    return texts;
}

QSize AgendaWidget::sizeHint() const
{
    return QSize(int(kAgendaWidth), m_height);
}

void AgendaWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    render(&painter, nullptr);
}

void AgendaWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The desktop lets clicks through; in the notch a click on the day opens
    // the calendar.
    if (m_inNotch && m_timelineRect.contains(event->position()))
        Q_EMIT timelineActivated();
    WidgetView::mouseReleaseEvent(event);
}

double AgendaWidget::render(QPainter* painter, QStringList* texts) const
{
    const QDateTime now = m_state.now();
    const bool use24h = m_prefs.use24HourClock();
    const Mode current = mode();
    const QList<AgendaEvent> visible = AgendaTimeline::visible(m_store.agenda(), now);
    const auto note = [texts](const QString& text) {
        if (texts)
            texts->append(text);
    };
    const QColor& text = m_palette.text;
    const QColor& accent = m_palette.accent;

    double y = 0;
    const std::optional<QString> trailing
        = current == Mode::timeline || current == Mode::empty || current == Mode::failed
        ? AgendaTimeline::headerTrailing(visible)
        : std::nullopt;
    const EverydaySectionLabel label(tr("Today"), m_palette, trailing);
    note(label.shownText());
    if (trailing)
        note(*trailing);
    if (painter)
        label.paint(*painter, QPointF(0, y), kAgendaWidth);
    y += label.size(kAgendaWidth).height();

    if (current == Mode::allow || current == Mode::hint) {
        y += kAgendaSpacing;
        // No calendar found: where Kivo looks, in a line that fits.
        const QString message = m_store.agendaAccess() == EverydayAccess::notDetermined
            ? tr("From ~/.calendars, .ics or Evolution")
            : tr("Allow Calendar access in Settings");
        const EverydayPermissionHint hint(
            QStringLiteral("calendar"), message, QStringLiteral("Privacy_Calendars"), m_palette, m_inNotch);
        note(message);
        if (painter)
            hint.paint(*painter, QPointF(0, y), kAgendaWidth);
        EverydayButton* button = current == Mode::allow ? m_accessButton.data() : m_settingsButton.data();
        if (button) {
            const QSize size = button->sizeHint();
            const QPointF origin = QPointF(0, y) + hint.buttonOrigin();
            if (!painter)
                button->setGeometry(QRect(origin.toPoint(), size));
            note(button->text());
            return y + hint.height(size.height());
        }
        return y + EverydayCalmLine::kHeight;
    }

    // The all-day strip.
    if (!m_store.allDayTitles().isEmpty()) {
        y += kAgendaSpacing;
        const QString strip = AgendaTimeline::allDayText(m_store.allDayTitles());
        note(strip);
        const EverydayText line(strip, EverydayStyle::font(12, QFont::Normal), faded(text, 0.7));
        const double symbol = 12;
        const double width = std::min(kAgendaWidth, 10 + symbol + 7 + line.width() + 10);
        const double height = line.height() + 10;
        if (painter) {
            const QRectF capsule(0, y, width, height);
            painter->fillPath(EverydayStyle::capsule(capsule), m_palette.cardFill);
            Icons::paint(*painter, QRectF(10, y + (height - symbol) / 2, symbol, symbol), QStringLiteral("sun.max"),
                m_palette.accentText(0.85, true));
            line.elided(width - 10 - symbol - 7 - 10).paint(*painter, QPointF(10 + symbol + 7, y + 5));
        }
        y += height;
    }

    if (current == Mode::failed) {
        y += kAgendaSpacing;
        const EverydayCalmLine line(
            QStringLiteral("exclamationmark.triangle"), tr("Your calendars could not be read"), m_palette);
        note(line.text());
        if (painter)
            line.paint(*painter, QPointF(0, y), kAgendaWidth);
        return y + EverydayCalmLine::kHeight;
    }

    if (current == Mode::empty) {
        y += kAgendaSpacing;
        const bool had = m_store.hadEventsToday();
        const EverydayText title(had ? tr("That's everything for today") : tr("Your day is wide open"),
            EverydayStyle::font(16, QFont::Normal), faded(text, 0.88));
        const EverydayText subtitle(had ? tr("Nothing else on the calendar") : tr("No events on the calendar"),
            EverydayStyle::font(12, QFont::Light), faded(text, 0.5));
        note(title.text());
        note(subtitle.text());
        const double height = std::max(24.0, title.height() + 2 + subtitle.height());
        if (painter) {
            const QString symbol = had ? QStringLiteral("checkmark.circle") : QStringLiteral("sun.horizon");
            Icons::paint(*painter, QRectF(0, y + height / 2 - 10, 24, 20), symbol, m_palette.accentText(0.9, true));
            const double top = y + (height - title.height() - 2 - subtitle.height()) / 2;
            title.paint(*painter, QPointF(36, top));
            subtitle.paint(*painter, QPointF(36, top + title.height() + 2));
        }
        return y + height;
    }

    // The timeline.
    y += kAgendaSpacing;
    const double top = y;
    const QList<AgendaTimeline::Row> rows = AgendaTimeline::rows(visible, now, m_maxRows);
    const double textLeft = m_timeColumn + kRail + 6;
    const double textWidth = kAgendaWidth - textLeft;
    const QColor railColour = faded(text, 0.14);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const AgendaTimeline::Row& row = rows.at(i);
        const bool first = i == 0;
        const bool last = i == rows.size() - 1;
        const double bottomPad = last ? 0 : kAgendaRowGap;
        double rowHeight = 0;
        double dotTop = 0;
        if (row.kind == AgendaTimeline::Row::Kind::now) {
            dotTop = 4.5;
            const EverydayText nowText(tr("Now"), EverydayStyle::font(13, QFont::DemiBold), m_palette.accentText());
            note(nowText.text());
            std::optional<EverydayText> next;
            if (row.event) {
                next = EverydayText(tr("Next in %1").arg(AgendaTimeline::relative(now, row.event->start)),
                    EverydayStyle::font(12, QFont::Normal), faded(text, 0.55), 0, EverydayText::Digits::tabular);
                note(next->text());
            }
            rowHeight = 18 + bottomPad;
            if (painter) {
                nowText.paint(*painter, QPointF(0, y + (18 - nowText.height()) / 2));
                QLinearGradient fade(QPointF(textLeft, 0), QPointF(textLeft + 56, 0));
                fade.setColorAt(0, faded(accent, 0.7));
                fade.setColorAt(1, faded(accent, 0));
                painter->fillRect(QRectF(textLeft, y + 8.5, 56, 1), fade);
                if (next)
                    next->elided(textWidth - 64).paint(*painter, QPointF(textLeft + 64, y + (18 - next->height()) / 2));
            }
        } else {
            const AgendaEvent& event = *row.event;
            dotTop = 6;
            const EverydayText start(EverydayUI::time(event.start, use24h),
                EverydayStyle::font(13, row.live ? QFont::DemiBold : QFont::Medium),
                faded(text, row.live ? 0.95 : 0.72), 0, EverydayText::Digits::tabular);
            const bool busy = !event.title;
            const double titleOpacity = busy ? 0.7 : (row.live ? 0.97 : 0.88);
            const EverydayText title(event.title.value_or(tr("Busy")),
                EverydayStyle::font(15, row.live ? QFont::Medium : QFont::Normal), faded(text, titleOpacity));
            const EverydayText meta(AgendaTimeline::meta(event, row.live, now, use24h),
                EverydayStyle::font(12, QFont::Light), row.live ? m_palette.accentText(0.95) : faded(text, 0.5), 0,
                EverydayText::Digits::tabular);
            note(start.text());
            note(title.text());
            note(meta.text());
            if (texts) {
                // What is drawn besides the texts: the ring's colour and the bar's length.
                texts->append(event.colorHex.value_or(QString()));
                if (row.live)
                    texts->append(QString::number(qRound(AgendaTimeline::progress(event, now) * kBar)));
            }
            double textHeight = title.height() + 4 + meta.height();
            if (row.live)
                textHeight += 4 + 2 + 3;
            rowHeight = std::max(2 + start.height(), textHeight + bottomPad);
            if (painter) {
                // The time may shrink a little before it is cut.
                EverydayText shownStart = start;
                if (start.width() > m_timeColumn) {
                    QFont smaller = start.font();
                    smaller.setPixelSize(std::max(1, int(std::floor(smaller.pixelSize() * 0.85))));
                    shownStart = EverydayText(start.text(), smaller, start.colour()).elided(m_timeColumn);
                }
                shownStart.paint(*painter, QPointF(0, y + 2));
                title.elided(textWidth).paint(*painter, QPointF(textLeft, y));
                meta.elided(textWidth).paint(*painter, QPointF(textLeft, y + title.height() + 4));
                if (row.live) {
                    const double barTop = y + title.height() + 4 + meta.height() + 4 + 2;
                    const QRectF track(textLeft, barTop, kBar, 3);
                    painter->fillPath(EverydayStyle::capsule(track), faded(text, 0.1));
                    const double fill = std::max(4.0, AgendaTimeline::progress(event, now) * kBar);
                    painter->fillPath(EverydayStyle::capsule(QRectF(textLeft, barTop, fill, 3)), faded(accent, 0.85));
                }
            }
        }
        if (painter) {
            // The rail: a line through the dots, clear above the first and below the last.
            const double cx = m_timeColumn + kRail / 2;
            if (!first)
                painter->fillRect(QRectF(cx - 0.5, y, 1, dotTop + 5), railColour);
            if (!last)
                painter->fillRect(QRectF(cx - 0.5, y + dotTop + 5, 1, rowHeight - dotTop - 5), railColour);
            const QPointF centre(cx, y + dotTop + 4.5);
            painter->setPen(Qt::NoPen);
            if (row.kind == AgendaTimeline::Row::Kind::now) {
                SoftShadow::draw(*painter, QRectF(centre.x() - 4.5, centre.y() - 4.5, 9, 9), 5, QPointF(0, 0),
                    faded(accent, 0.7), [&](QPainter& mask) {
                        mask.setPen(Qt::NoPen);
                        mask.setBrush(Qt::black);
                        mask.drawEllipse(centre, 4.5, 4.5);
                    });
                painter->setBrush(accent);
                painter->drawEllipse(centre, 4.5, 4.5);
            } else if (row.live) {
                painter->setBrush(faded(accent, 0.22));
                painter->drawEllipse(centre, 8.5, 8.5);
                painter->setBrush(accent);
                painter->drawEllipse(centre, 4.5, 4.5);
            } else {
                const QColor tint = row.event->colorHex
                    ? EverydayStyle::colourFromHex(*row.event->colorHex).value_or(accent)
                    : accent;
                painter->setBrush(QColor(0, 0, 0, 64));
                painter->drawEllipse(centre, 4.5, 4.5);
                painter->setBrush(Qt::NoBrush);
                painter->setPen(QPen(faded(tint, 0.95), 2));
                painter->drawEllipse(centre, 3.5, 3.5);
                painter->setPen(Qt::NoPen);
            }
        }
        y += rowHeight;
    }
    if (visible.size() > m_maxRows) {
        const EverydayText more(tr("+%1 more later today").arg(visible.size() - m_maxRows),
            EverydayStyle::font(12, QFont::Normal), faded(text, 0.45));
        note(more.text());
        y += 10;
        if (painter)
            more.paint(*painter, QPointF(m_timeColumn + 28, y));
        y += more.height();
    }
    m_timelineRect = QRectF(0, top, kAgendaWidth, y - top);
    return y;
}
