/*
 * Turns one Evolution Data Server source into a single iCalendar text through blocking libecal
 * calls. A read resolves the address, connects a client, lists the items, collects the time zones
 * they name and joins zones and items. The registry connection is kept for later reads, while the
 * client belongs to one read. A failed step ends the read with nothing, except that a time zone
 * that cannot be had is left out.
 */
#include "Platform/Linux/EdsCalendarReader.h"

#include "Platform/DesktopSources.h"

#include <QSet>

// glib names struct members "signals"; Qt's keyword macro must not see them.
#undef signals
#include <libecal/libecal.h>

namespace {

// Converted to UTC first, as the trailing Z demands: 14:30 at UTC+2 ends in T123000Z.
QByteArray icalTime(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// Called for each time zone parameter of an item. The set keeps one copy of each name, and the
// bytes are copied because the string belongs to the parameter.
void collectTzid(ICalParameter* parameter, gpointer data)
{
    if (const char* tzid = i_cal_parameter_get_tzid(parameter))
        static_cast<QSet<QByteArray>*>(data)->insert(QByteArray(tzid));
}

} // namespace

EdsCalendarReader::EdsCalendarReader() = default;

EdsCalendarReader::~EdsCalendarReader()
{
    // Still null when no read got a connection.
    if (m_registry)
        g_object_unref(m_registry);
}

std::optional<EdsCalendarReader::Calendar> EdsCalendarReader::read(
    const QString& address, const QDateTime& start, const QDateTime& end)
{
    const auto parsed = DesktopSources::parseAddress(address);
    if (!parsed || parsed->first == DesktopSources::Kind::contacts)
        return std::nullopt;
    // False means a task list, for which start and end go unused.
    const bool events = parsed->first == DesktopSources::Kind::calendar;
    // Shared by the calls below. GLib expects it to be null on entry, so it is cleared after each
    // call that may set it.
    GError* error = nullptr;
    // A failed connection leaves the member null, so the next read tries again.
    if (!m_registry) {
        m_registry = e_source_registry_new_sync(nullptr, &error);
        g_clear_error(&error);
        if (!m_registry)
            return std::nullopt;
    }
    ESource* source = e_source_registry_ref_source(m_registry, parsed->second.toUtf8().constData());
    if (!source)
        return std::nullopt;

    Calendar calendar;
    const char* extension = events ? E_SOURCE_EXTENSION_CALENDAR : E_SOURCE_EXTENSION_TASK_LIST;
    if (e_source_has_extension(source, extension)) {
        gchar* colour = e_source_selectable_dup_color(E_SOURCE_SELECTABLE(e_source_get_extension(source, extension)));
        calendar.colour = QString::fromUtf8(colour);
        g_free(colour);
    }
    // -1: what the service holds now; an online calendar refreshes itself.
    EClient* client = e_cal_client_connect_sync(
        source, events ? E_CAL_CLIENT_SOURCE_TYPE_EVENTS : E_CAL_CLIENT_SOURCE_TYPE_TASKS, -1, nullptr, &error);
    // The lookup handed over a reference, which is given back here whether or not the connection
    // succeeded.
    g_object_unref(source);
    g_clear_error(&error);
    if (!client)
        return std::nullopt;

    // The service picks the events of the window itself, recurrences
    // included, so a calendar of many years is not sent whole.
    const QByteArray query = events
        ? "(occur-in-time-range? (make-time \"" + icalTime(start) + "\") (make-time \"" + icalTime(end) + "\"))"
        : QByteArray("#t");
    GSList* items = nullptr;
    const bool listed
        = e_cal_client_get_object_list_sync(E_CAL_CLIENT(client), query.constData(), &items, nullptr, &error);
    g_clear_error(&error);
    if (!listed) {
        g_object_unref(client);
        return std::nullopt;
    }

    QByteArray body;
    QSet<QByteArray> tzids;
    for (GSList* item = items; item; item = item->next) {
        auto* component = static_cast<ICalComponent*>(item->data);
        i_cal_component_foreach_tzid(component, collectTzid, &tzids);
        gchar* text = i_cal_component_as_ical_string(component);
        body += text;
        g_free(text);
    }
    // The list and its components are the caller's to free; their text was copied into body
    // before.
    g_slist_free_full(items, g_object_unref);

    // Zones the items name but that are not IANA names (a Windows or a
    // custom zone) are known only from the service's VTIMEZONE.
    QByteArray zones;
    for (const QByteArray& tzid : std::as_const(tzids)) {
        ICalTimezone* zone = nullptr;
        // One missing zone does not cost the whole calendar: it is skipped and the items are still
        // returned.
        if (!e_cal_client_get_timezone_sync(E_CAL_CLIENT(client), tzid.constData(), &zone, nullptr, &error) || !zone) {
            g_clear_error(&error);
            continue;
        }
        if (ICalComponent* vtimezone = i_cal_timezone_get_component(zone)) {
            gchar* text = i_cal_component_as_ical_string(vtimezone);
            zones += text;
            g_free(text);
            g_object_unref(vtimezone);
        }
    }
    g_object_unref(client);

    // Zones come before the items that refer to them. A source without matching items still gives
    // a VCALENDAR, just an empty one, which tells it from a failed read.
    calendar.text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kivo//Desktop calendar//EN\r\n" + zones + body
        + "END:VCALENDAR\r\n";
    return calendar;
}
