/*
 * Parses iCalendar text with libical and lists event occurrences in a time window, or open to-dos
 * with a due time. The constructor cleans and parses the text and keeps the tree when it holds a
 * VCALENDAR; without a tree both queries return an empty list. For occurrences, RECURRENCE-ID
 * overrides are registered first, then the series are expanded around them, then the overrides are
 * added at their own times. A TimeResolver made for each date property turns its wall times into
 * instants. The methods do not take lock() themselves, so threads that share libical have to hold
 * it around them.
 */
#include "Platform/ICalendarFile.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <libical/ical.h>
#include <mutex>

QString ICalendarFile::colourText(const QByteArray& value)
{
    QString text = QString::fromUtf8(value).trimmed();
    // Eight hex digits are taken as #RRGGBBAA and lose the last two: #FF8800CC becomes #FF8800.
    // QColor would read the long form as #AARRGGBB and mix up the channels.
    if (text.startsWith(u'#') && text.size() == 9)
        text.truncate(7);
    const QColor colour = QColor::fromString(text);
    return colour.isValid() ? colour.name(QColor::HexRgb).toUpper() : QString();
}

// Does not free root by itself; ICalendarFile frees the tree before it deletes this wrapper.
struct ICalendarFile::Component {
    icalcomponent* root = nullptr;
};

namespace {

// A series is walked at most this many steps from where the walk starts
// (near the window): a day of a per-second series fits.
constexpr int maxStepsPerSeries = 200000;
QString colourText(const char* value)
{
    return ICalendarFile::colourText(QByteArray(value ? value : ""));
}

// The calendar-wide colour of a VCALENDAR, empty without one.
QString calendarColourOf(icalcomponent* calendar)
{
    if (!calendar)
        return QString();
    // A COLOR that QColor cannot read counts as absent, so the X- property still gets its turn.
    // libical has one kind for all X- properties, which is why that one is searched for by name.
    if (icalproperty* prop = icalcomponent_get_first_property(calendar, ICAL_COLOR_PROPERTY)) {
        const QString colour = colourText(icalproperty_get_color(prop));
        if (!colour.isEmpty())
            return colour;
    }
    for (icalproperty* prop = icalcomponent_get_first_property(calendar, ICAL_X_PROPERTY); prop;
         prop = icalcomponent_get_next_property(calendar, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(prop);
        if (name && qstricmp(name, "X-APPLE-CALENDAR-COLOR") == 0)
            return colourText(icalproperty_get_x(prop));
    }
    return QString();
}

// Turns wall times written against one property's time zone into instants.
// DATE values become the start of that day in the floating zone.
class TimeResolver
{
public:
    // Picks the zone in order: the VTIMEZONE the calendar has for the TZID, then the system's zone
    // of that name, then the floating zone. A null property or a missing TZID means floating at
    // once. m_icalZone points into the calendar's tree, so a resolver must not outlive that tree.
    TimeResolver(icalproperty* prop, icalcomponent* calendar, const QTimeZone& floating)
        : m_floating(floating)
    {
        if (!prop)
            return;
        icalparameter* param = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
        const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
        if (!tzid || !*tzid)
            return;
        if (calendar)
            m_icalZone = icalcomponent_get_timezone(calendar, tzid);
        if (m_icalZone)
            return;
        // No VTIMEZONE in the file: most writers use IANA names, which the
        // system's zone data knows. libical's own prefixed names end in one.
        QByteArray name(tzid);
        const int prefix = name.indexOf("/freeassociation.sourceforge.net/");
        if (prefix >= 0)
            name = name.mid(prefix + int(qstrlen("/freeassociation.sourceforge.net/")));
        // What follows the prefix may still carry a folder: "Tzfile/Europe/Berlin" becomes
        // "Europe/Berlin".
        if (name.startsWith("Tzfile/"))
            name = name.mid(7);
        const QTimeZone zone(name);
        if (zone.isValid())
            m_qtZone = zone;
    }

    // The zone a wall time of this property is in, as libical wants it for
    // the recurrence iterator's start.
    icaltimezone* icalZone() const { return m_icalZone; }

    // The order of the checks matters: a DATE has no zone, and a UTC value ignores the property's
    // TZID. Results come in different zones (UTC for a VTIMEZONE), so compare them as instants.
    // Only DATE values are sure to be in the floating zone, which add() relies on when it takes
    // their date.
    QDateTime toDateTime(const icaltimetype& t) const
    {
        const QDate date(t.year, t.month, t.day);
        if (t.is_date)
            return date.startOfDay(m_floating);
        const QTime time(t.hour, t.minute, t.second);
        if (icaltime_is_utc(t))
            return QDateTime(date, time, QTimeZone::utc());
        if (m_icalZone)
            return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(t, m_icalZone), QTimeZone::utc());
        if (m_qtZone.isValid())
            return QDateTime(date, time, m_qtZone);
        return QDateTime(date, time, m_floating);
    }

    // The same wall-clock notation for an instant (seconds since 1970), for
    // moving a recurrence iterator forward.
    icaltimetype toWallTime(qint64 secs, const icaltimetype& like) const
    {
        // The way back from toDateTime(), using the same choice of zone. The DATE flag and the
        // zone are copied from like, so that the iterator gets a start of the same kind as
        // DTSTART.
        icaltimetype t = icaltime_null_time();
        QDateTime local;
        if (icaltime_is_utc(like)) {
            return icaltime_from_timet_with_zone(time_t(secs), like.is_date, icaltimezone_get_utc_timezone());
        } else if (m_icalZone) {
            t = icaltime_from_timet_with_zone(time_t(secs), like.is_date, m_icalZone);
            t.zone = like.zone;
            return t;
        } else if (m_qtZone.isValid()) {
            local = QDateTime::fromSecsSinceEpoch(secs, m_qtZone);
        } else {
            local = QDateTime::fromSecsSinceEpoch(secs, m_floating);
        }
        t.year = local.date().year();
        t.month = local.date().month();
        t.day = local.date().day();
        t.is_date = like.is_date;
        if (!like.is_date) {
            t.hour = local.time().hour();
            t.minute = local.time().minute();
            t.second = local.time().second();
        }
        t.zone = like.zone;
        return t;
    }

private:
    QTimeZone m_floating;
    icaltimezone* m_icalZone = nullptr;
    QTimeZone m_qtZone;
};

QString textOf(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Dates and instants a series must skip: EXDATEs, or the occurrences that a
// RECURRENCE-ID override replaces.
struct Exclusions {
    QSet<qint64> instants;
    QSet<QDate> dates;

    // The form of the value decides the set. Instants are kept as seconds, so an exclusion matches
    // whatever zone it was written in: 10:00 in Berlin in winter and 09:00 UTC are one key.
    void add(const icaltimetype& t, const QDateTime& resolved)
    {
        if (t.is_date)
            dates.insert(QDate(t.year, t.month, t.day));
        else
            instants.insert(resolved.toSecsSinceEpoch());
    }
    // A date entry removes every occurrence of that day, timed ones too. The day is the one
    // written in the occurrence's own wall time, before any conversion.
    bool matches(const icaltimetype& t, const QDateTime& resolved) const
    {
        return dates.contains(QDate(t.year, t.month, t.day)) || instants.contains(resolved.toSecsSinceEpoch());
    }
};

// Borrowed pointers into the tree that ICalendarFile owns. The calendar goes along because
// expanding the event needs its time zones and colour.
struct Series {
    icalcomponent* event = nullptr;
    icalcomponent* calendar = nullptr;
};

// Gathers the occurrences of one query in result. All overrides of a UID have to be added before
// its series is expanded, because expand() copies the exclusions when it starts. The zone of the
// window's start doubles as the floating zone.
class Expander
{
public:
    Expander(const QDateTime& start, const QDateTime& end, int maxOccurrences)
        : m_start(start)
        , m_end(end)
        , m_floating(start.timeZone())
        , m_maxOccurrences(maxOccurrences)
    {
    }

    bool isFull() const { return result.size() >= m_maxOccurrences; }

    QList<CalendarOccurrence> result;

    void addOverride(icalcomponent* event, icalcomponent* calendar)
    {
        icalproperty* prop = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
        const icaltimetype rid = icalproperty_get_recurrenceid(prop);
        const TimeResolver resolver(prop, calendar, m_floating);
        // Recorded without looking at the status, so a cancelled override still takes its
        // occurrence out of the series, while expand() puts nothing in its place. The key is the
        // UID alone, so it applies across all VCALENDARs of the file.
        m_overrides[textOf(icalcomponent_get_uid(event))].add(rid, resolver.toDateTime(rid));
    }

    void expand(icalcomponent* event, icalcomponent* calendar, bool isOverride)
    {
        if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED)
            return;
        icalproperty* startProp = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        if (!startProp)
            return;
        const icaltimetype dtstart = icalproperty_get_dtstart(startProp);
        if (icaltime_is_null_time(dtstart) || !icaltime_is_valid_time(dtstart))
            return;
        const TimeResolver resolver(startProp, calendar, m_floating);
        const QDateTime first = resolver.toDateTime(dtstart);
        if (!first.isValid())
            return;

        CalendarOccurrence base;
        base.uid = textOf(icalcomponent_get_uid(event));
        base.title = textOf(icalcomponent_get_summary(event));
        base.allDay = dtstart.is_date;
        icalproperty* transp = icalcomponent_get_first_property(event, ICAL_TRANSP_PROPERTY);
        base.transparent = transp && icalproperty_get_transp(transp) == ICAL_TRANSP_TRANSPARENT;
        base.calendarColor = calendarColourOf(calendar);
        // Measured once, on the first occurrence, and used for the others as well; seconds or
        // days, depending on base.allDay.
        const qint64 length = lengthOf(event, calendar, dtstart, first);

        // An override is placed as it stands. One that changes only the title keeps its original
        // start, which is the very instant addOverride() excluded, so the exclusions below would
        // drop it.
        if (isOverride) {
            add(base, first, length);
            return;
        }

        Exclusions exclusions = m_overrides.value(base.uid);
        // libical keeps one property cursor per component, so nothing inside this loop or the
        // RRULE and RDATE loops below may start another property walk on event. Each EXDATE gets
        // its own resolver, as its TZID can differ from that of DTSTART.
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
            const icaltimetype ex = icalproperty_get_exdate(p);
            exclusions.add(ex, TimeResolver(p, calendar, m_floating).toDateTime(ex));
        }

        // The rule usually yields DTSTART again, and an RDATE or a second RRULE can hit the same
        // moment, so starts already handled are remembered. The set belongs to one series; other
        // events may well start at the same time.
        QSet<qint64> seen;
        const auto consider = [&](const icaltimetype& t, const QDateTime& at) {
            if (!at.isValid() || exclusions.matches(t, at))
                return;
            if (seen.contains(at.toSecsSinceEpoch()))
                return;
            seen.insert(at.toSecsSinceEpoch());
            add(base, at, length);
        };
        // DTSTART is the first occurrence even when it does not match the rule.
        consider(dtstart, first);

        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
            walkRule(icalproperty_get_rrule(p), dtstart, first, resolver, length, consider);
        }
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            // An RDATE holds a time or a period. Of a period only the start counts; the occurrence
            // keeps the length of the series.
            const icaltimetype t = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
            if (!icaltime_is_null_time(t))
                consider(t, TimeResolver(p, calendar, m_floating).toDateTime(t));
        }
    }

private:
    // Seconds for timed events, days for DATE events.
    qint64 lengthOf(icalcomponent* event, icalcomponent* calendar, const icaltimetype& dtstart, const QDateTime& first)
    {
        icalproperty* endProp = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY);
        if (endProp) {
            const icaltimetype dtend = icalproperty_get_dtend(endProp);
            if (dtstart.is_date) {
                // DTEND is exclusive: from 3 March to 5 March is two days, the 3rd and the 4th. An
                // end on or before the start still gives one day.
                const qint64 days
                    = QDate(dtstart.year, dtstart.month, dtstart.day).daysTo(QDate(dtend.year, dtend.month, dtend.day));
                return std::max<qint64>(days, 1);
            }
            // The end may name another zone than the start, so the difference is taken between
            // instants: 10:00 in Berlin to 11:00 in London is two hours. An end before the start
            // gives zero.
            const QDateTime end = TimeResolver(endProp, calendar, m_floating).toDateTime(dtend);
            return std::max<qint64>(first.secsTo(end), 0);
        }
        if (icalproperty* durationProp = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
            const qint64 seconds = icaldurationtype_as_int(icalproperty_get_duration(durationProp));
            // Parts of a day are cut off: 36 hours are 129600 seconds, and 129600 / 86400 gives 1.
            if (dtstart.is_date)
                return std::max<qint64>(seconds / 86400, 1);
            return std::max<qint64>(seconds, 0);
        }
        // RFC 5545: a DATE event without an end lasts that one day; a timed one is an instant.
        return dtstart.is_date ? 1 : 0;
    }

    // Hands the starts of one RRULE to consider, which filters and adds them. Starts before the
    // window are handed over too, since a long event can reach into it. The walk relies on
    // ascending order: the first start at or after m_end finishes it.
    template <typename Consider>
    void walkRule(const icalrecurrencetype& rule, const icaltimetype& dtstart, const QDateTime& first,
        const TimeResolver& resolver, qint64 length, Consider&& consider)
    {
        icalrecur_iterator* it = icalrecur_iterator_new(rule, dtstart);
        if (!it)
            return;
        // Jump close to the window instead of walking years of a daily
        // series. A rule with COUNT has to be walked from the start. The
        // slack covers clock changes; for a series of seconds, minutes or
        // hours two days of slack would be more steps than a walk may take.
        const qint64 lengthSecs = dtstart.is_date ? length * 86400 : length;
        const bool subDaily = rule.freq == ICAL_SECONDLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE
            || rule.freq == ICAL_HOURLY_RECURRENCE;
        const qint64 firstSecs = first.toSecsSinceEpoch();
        // The length is subtracted so that an event already running at the window's start is not
        // jumped over. For a daily event of three hours the target is 10800 + 172800 = 183600
        // seconds before the window. A target not after DTSTART means no jump.
        qint64 skipTo = m_start.toSecsSinceEpoch() - lengthSecs - (subDaily ? 2 * 3600 : 2 * 86400);
        if (rule.count == 0 && skipTo > firstSecs) {
            if (subDaily) {
                // libical's jump does not keep such a series on its grid of
                // steps. Starting the series itself at a later point of that
                // grid gives the same occurrences from there on.
                const qint64 unit = rule.freq == ICAL_SECONDLY_RECURRENCE ? 1
                    : rule.freq == ICAL_MINUTELY_RECURRENCE               ? 60
                                                                          : 3600;
                // Rounds the target down to a whole number of steps from DTSTART. Every 15 minutes
                // makes a step of 900, so a target 10000 seconds in becomes 11 * 900 = 9900.
                // Holding the interval to at least 1 keeps the division off zero.
                const qint64 step = unit * std::max<qint64>(rule.interval, 1);
                skipTo = firstSecs + (skipTo - firstSecs) / step * step;
                icalrecur_iterator* later = icalrecur_iterator_new(rule, resolver.toWallTime(skipTo, dtstart));
                // The first iterator is freed only once its replacement exists; failing that, the
                // walk goes on from DTSTART.
                if (later) {
                    icalrecur_iterator_free(it);
                    it = later;
                }
            } else {
                icalrecur_iterator_set_start(it, resolver.toWallTime(skipTo, dtstart));
            }
        }
        // Counts steps, not results, so excluded starts and those before the window use up the
        // limit too. A day of seconds with two hours of slack takes 86400 + 7200 = 93600 steps,
        // plus the event's length.
        for (int n = 0; n < maxStepsPerSeries && !isFull(); ++n) {
            const icaltimetype t = icalrecur_iterator_next(it);
            if (icaltime_is_null_time(t))
                break;
            const QDateTime at = resolver.toDateTime(t);
            if (at >= m_end)
                break;
            consider(t, at);
        }
        icalrecur_iterator_free(it);
    }

    void add(const CalendarOccurrence& base, const QDateTime& start, qint64 length)
    {
        if (isFull())
            return;
        CalendarOccurrence occurrence = base;
        occurrence.start = start;
        // Days are added on the calendar, not as blocks of 24 hours, so an all-day event ends at
        // the start of a day even when a clock change makes a day 23 or 25 hours long.
        if (base.allDay)
            occurrence.end = start.date().addDays(length).startOfDay(m_floating);
        else
            occurrence.end = start.addSecs(length);
        // The window includes its start but not its end. For 9:00 to 17:00, an event from 8:00 to
        // 9:00 is out and an instant at 9:00 is in. Instants need their own test, since the one
        // for overlap would refuse that instant.
        const bool overlaps = occurrence.end > occurrence.start
            ? occurrence.start < m_end && occurrence.end > m_start
            : occurrence.start >= m_start && occurrence.start < m_end;
        if (overlaps)
            result.append(occurrence);
    }

    QDateTime m_start;
    QDateTime m_end;
    QTimeZone m_floating;
    int m_maxOccurrences;
    QHash<QString, Exclusions> m_overrides;
};

// The VCALENDARs of a parsed text: the root itself, or its children when the
// file holds several (libical wraps them in an XROOT).
QList<icalcomponent*> calendarsOf(icalcomponent* root)
{
    QList<icalcomponent*> calendars;
    if (!root)
        return calendars;
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) {
        calendars.append(root);
        return calendars;
    }
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
        calendars.append(c);
    return calendars;
}

QList<icalcomponent*> childrenOf(icalcomponent* parent, icalcomponent_kind kind)
{
    // Gathered into a list first, because the walk moves the parent's own cursor and a second walk
    // over the same parent would disturb it.
    QList<icalcomponent*> children;
    for (icalcomponent* c = icalcomponent_get_first_component(parent, kind); c;
         c = icalcomponent_get_next_component(parent, kind))
        children.append(c);
    return children;
}

// One mutex for the whole process, made on first use, which C++ guards against racing threads. It
// is not recursive: a thread that holds it must not ask for it again.
std::mutex& libicalMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

// The mutex is held as long as the returned object lives, so keep it in a variable; a discarded
// result unlocks at once.
std::unique_lock<std::mutex> ICalendarFile::lock()
{
    return std::unique_lock<std::mutex>(libicalMutex());
}

// Copies the text without NUL bytes and without logical lines longer than maxLineBytes. A logical
// line is a line with the continuation lines after it, which start with a space or a tab. Its
// length includes line ends and those leading characters, but not the NULs. droppedLines may be
// null.
QByteArray ICalendarFile::cleaned(const QByteArray& text, int maxLineBytes, int* droppedLines)
{
    QByteArray out;
    out.reserve(text.size());
    int dropped = 0;
    qsizetype lineStart = -1; // where the current logical line begins in out
    bool dropping = false;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        end = end < 0 ? text.size() : end + 1;
        const char first = text.at(pos);
        // A space or tab at the very start of the text has nothing to continue, so it begins a
        // line of its own.
        const bool continuation = (first == ' ' || first == '\t') && lineStart >= 0;
        if (!continuation) {
            lineStart = out.size();
            dropping = false;
        }
        if (!dropping) {
            const char* chunk = text.constData() + pos;
            if (std::memchr(chunk, '\0', size_t(end - pos))) {
                for (qsizetype i = pos; i < end; ++i) {
                    if (text.at(i) != '\0')
                        out.append(text.at(i));
                }
            } else {
                out.append(chunk, end - pos);
            }
            if (out.size() - lineStart > maxLineBytes) {
                // The whole logical line goes, continuation lines included.
                out.truncate(lineStart);
                // Stays set over the continuation lines that follow, which would otherwise attach
                // to the line before. With a limit of 100, a line of 60 bytes and a continuation
                // of 50 make 110: the 60 already copied are taken back and one dropped line is
                // counted.
                dropping = true;
                ++dropped;
            }
        }
        pos = end;
    }
    if (droppedLines)
        *droppedLines = dropped;
    return out;
}

ICalendarFile::ICalendarFile(const QByteArray& text, int maxLineBytes)
{
    // libical reports parse problems through a global error state and, by
    // default, aborts on some of them; make every error non-fatal.
    icalerror_set_errors_are_fatal(0);
    // libical reads a C string: a stray NUL would end the file there.
    const QByteArray clean = cleaned(text, maxLineBytes);
    icalcomponent* root = icalparser_parse_string(clean.constData());
    if (!root)
        return;
    // A tree without any VCALENDAR is freed here and not kept, so the queries need no test of
    // their own for it.
    if (calendarsOf(root).isEmpty()) {
        icalcomponent_free(root);
        return;
    }
    m_root = new Component {root};
}

ICalendarFile::~ICalendarFile()
{
    if (m_root) {
        // Frees the components below the root too, so pointers taken from the tree end here.
        icalcomponent_free(m_root->root);
        delete m_root;
    }
}

QList<CalendarOccurrence> ICalendarFile::occurrences(
    const QDateTime& start, const QDateTime& end, int maxOccurrences) const
{
    if (!m_root)
        return {};
    Expander expander(start, end, maxOccurrences);
    const QList<icalcomponent*> calendars = calendarsOf(m_root->root);
    // Overrides first, so each series knows which of its occurrences moved.
    QList<Series> masters;
    QList<Series> overrides;
    for (icalcomponent* calendar : calendars) {
        for (icalcomponent* event : childrenOf(calendar, ICAL_VEVENT_COMPONENT)) {
            if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
                expander.addOverride(event, calendar);
                overrides.append(Series {event, calendar});
            } else {
                masters.append(Series {event, calendar});
            }
        }
    }
    for (const Series& s : masters) {
        if (expander.isFull())
            break;
        expander.expand(s.event, s.calendar, false);
    }
    // No test for a full result is needed, as add() refuses by itself. With a low limit the series
    // can therefore crowd out the overrides. The list follows this order of expansion and is not
    // sorted by time.
    for (const Series& s : overrides)
        expander.expand(s.event, s.calendar, true);
    return expander.result;
}

// Reads the DUE written in each VTODO and expands no recurrence rule, so a repeating to-do appears
// once. Those without a usable due time are left out.
QList<CalendarTodo> ICalendarFile::openTodos(const QTimeZone& floatingZone) const
{
    QList<CalendarTodo> todos;
    if (!m_root)
        return todos;
    for (icalcomponent* calendar : calendarsOf(m_root->root)) {
        for (icalcomponent* todo : childrenOf(calendar, ICAL_VTODO_COMPONENT)) {
            const icalproperty_status status = icalcomponent_get_status(todo);
            if (status == ICAL_STATUS_COMPLETED || status == ICAL_STATUS_CANCELLED)
                continue;
            // Some clients only set the completion time, not the status.
            if (icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY))
                continue;
            icalproperty* dueProp = icalcomponent_get_first_property(todo, ICAL_DUE_PROPERTY);
            if (!dueProp)
                continue;
            const icaltimetype due = icalproperty_get_due(dueProp);
            if (icaltime_is_null_time(due) || !icaltime_is_valid_time(due))
                continue;
            // A DUE that is only a date becomes the start of that day in floatingZone, not its
            // end.
            const QDateTime at = TimeResolver(dueProp, calendar, floatingZone).toDateTime(due);
            if (!at.isValid())
                continue;
            todos.append(
                CalendarTodo {textOf(icalcomponent_get_uid(todo)), textOf(icalcomponent_get_summary(todo)), at});
        }
    }
    return todos;
}
