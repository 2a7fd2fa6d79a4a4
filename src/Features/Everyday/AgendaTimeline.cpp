/*
 * Works out the agenda's rows and texts from plain values, without drawing or keeping state. Ended
 * events are dropped first by visible; rows and headerTrailing expect that filtered list. The
 * texts of a row then come from meta, which builds on relative and duration, and its bar from
 * progress. The caller passes in the time, so one value can serve a whole pass.
 */
#include "Features/Everyday/AgendaTimeline.h"

#include "Core/TimeSpan.h"
#include "Features/Everyday/EverydayUI.h"

#include <QCoreApplication>
#include <cmath>

namespace {

// Free functions have no QObject::tr, so the translation context is named here.
QString tr(const char* text)
{
    return QCoreApplication::translate("Agenda", text);
}

} // namespace

QList<AgendaEvent> AgendaTimeline::visible(const QList<AgendaEvent>& events, const QDateTime& now)
{
    QList<AgendaEvent> shown;
    for (const AgendaEvent& event : events) {
        if (event.end > now)
            shown.append(event);
    }
    return shown;
}

QList<AgendaTimeline::Row> AgendaTimeline::rows(const QList<AgendaEvent>& visible, const QDateTime& now, int maxRows)
{
    QList<Row> live;
    QList<Row> upcoming;
    // The limit applies before the split, so live events use it up too: with maxRows 3 and one
    // live event, at most two upcoming ones follow.
    for (qsizetype i = 0; i < visible.size() && i < maxRows; ++i) {
        const AgendaEvent& event = visible.at(i);
        if (event.start <= now)
            live.append(Row {Row::Kind::event, event, true});
        else
            upcoming.append(Row {Row::Kind::event, event, false});
    }
    if (!live.isEmpty())
        return live + upcoming;
    QList<Row> result;
    // The marker carries a copy of the next event for its countdown; that event still gets its own
    // row after it.
    result.append(Row {Row::Kind::now, upcoming.isEmpty() ? std::nullopt : upcoming.first().event, false});
    return result + upcoming;
}

std::optional<QString> AgendaTimeline::headerTrailing(const QList<AgendaEvent>& visible)
{
    if (visible.isEmpty())
        return std::nullopt;
    return QString::number(visible.size()) + QStringLiteral(" left");
}

QString AgendaTimeline::relative(const QDateTime& from, const QDateTime& to)
{
    const double seconds = TimeSpan::seconds(from, to);
    // Rounding up keeps a countdown from reaching zero early: 61 seconds read "2 min", and a
    // moment already past reads "1 min". 4500 seconds make 75 minutes, so "1h 15m".
    const qint64 minutes = std::max<qint64>(1, qint64(std::ceil(seconds / 60.0)));
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" min");
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0)
        return QString::number(hours) + QStringLiteral("h");
    return QString::number(hours) + QStringLiteral("h ") + QString::number(rest) + QStringLiteral("m");
}

QString AgendaTimeline::duration(qint64 seconds)
{
    // Here 89 seconds give "1 min", 90 give "2 min" and 29 give "0 min".
    const qint64 minutes = qint64(std::round(double(seconds) / 60.0));
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" min");
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0)
        return QString::number(hours) + QStringLiteral(" hr");
    return QString::number(hours) + QStringLiteral(" hr ") + QString::number(rest) + QStringLiteral(" min");
}

QString AgendaTimeline::meta(
    const AgendaEvent& event, bool live, const QDateTime& now, bool use24h, const QTimeZone& zone)
{
    if (live)
        return QStringLiteral("Ends in ") + relative(now, event.end);
    const QString length = duration(event.start.secsTo(event.end));
    // An event less than an hour away counts down, such as "45 min · in 20 min"; from exactly 3600
    // seconds on, the line names the end time instead.
    if (now.secsTo(event.start) < 3600)
        return length + QStringLiteral(" · in ") + relative(now, event.start);
    return length + QStringLiteral(" · until ") + EverydayUI::time(event.end, use24h, zone);
}

double AgendaTimeline::progress(const AgendaEvent& event, const QDateTime& now)
{
    // The floor of 60 seconds avoids a division by zero for an event without length; a 30-second
    // event is at 0.25 after 15 seconds.
    const double length = std::max(60.0, TimeSpan::seconds(event.start, event.end));
    const double done = TimeSpan::seconds(event.start, now);
    const double fraction = done / length;
    // Written as a negation so that a value that is not a number also gives 0, like an event that
    // has not begun.
    if (!(fraction > 0))
        return 0;
    return std::min(fraction, 1.0);
}

QString AgendaTimeline::allDayText(const QList<std::optional<QString>>& titles)
{
    QStringList named;
    for (const std::optional<QString>& title : titles) {
        if (title)
            named.append(*title);
    }
    // As soon as one title is known, entries without a title are left out, also from the "+n":
    // four titles A, B, C and D give "A, B +2".
    if (!named.isEmpty()) {
        QString text = named.mid(0, 2).join(QStringLiteral(", "));
        if (named.size() >= 3)
            text += QStringLiteral(" +") + QString::number(named.size() - 2);
        return text;
    }
    if (titles.size() == 1)
        return tr("1 all-day event");
    return QString::number(titles.size()) + QStringLiteral(" all-day events");
}
