// tool_eds_writer: writes one event or one contact into the desktop's data
// service (Evolution Data Server on the session bus), as the desktop's
// calendar and contacts programs do, for the end-to-end tests.
//
//     tool_eds_writer event <file holding a VEVENT>
//     tool_eds_writer contact <file holding a vCard>
#include <QByteArray>
#include <QFile>
#include <cstdio>
#include <cstring>

// glib names struct members "signals"; Qt's keyword macro must not see them.
#undef signals
#include <libebook/libebook.h>
#include <libecal/libecal.h>

namespace {

int failed(const char* what, GError* error)
{
    std::fprintf(stderr, "tool_eds_writer: %s: %s\n", what, error && error->message ? error->message : "failed");
    g_clear_error(&error);
    return 1;
}

// The local calendar and address book take writes at once; waiting for
// them to report "connected" (-1: not at all) would only wait for a network
// monitor a test desktop does not have.
int writeEvent(ESourceRegistry* registry, const QByteArray& text)
{
    GError* error = nullptr;
    ESource* source = e_source_registry_ref_builtin_calendar(registry);
    EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, -1, nullptr, &error);
    g_object_unref(source);
    if (!client)
        return failed("cannot open the calendar", error);
    ICalComponent* event = i_cal_component_new_from_string(text.constData());
    if (!event)
        return failed("not a VEVENT", nullptr);
    const bool created = e_cal_client_create_object_sync(
        E_CAL_CLIENT(client), event, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
    g_object_unref(event);
    g_object_unref(client);
    return created ? 0 : failed("cannot write the event", error);
}

int writeContact(ESourceRegistry* registry, const QByteArray& text)
{
    GError* error = nullptr;
    ESource* source = e_source_registry_ref_builtin_address_book(registry);
    EClient* client = e_book_client_connect_sync(source, -1, nullptr, &error);
    g_object_unref(source);
    if (!client)
        return failed("cannot open the address book", error);
    EContact* contact = e_contact_new_from_vcard(text.constData());
    const bool added = e_book_client_add_contact_sync(
        E_BOOK_CLIENT(client), contact, E_BOOK_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
    g_object_unref(contact);
    g_object_unref(client);
    return added ? 0 : failed("cannot write the contact", error);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "event") != 0 && std::strcmp(argv[1], "contact") != 0)) {
        std::fprintf(stderr, "usage: tool_eds_writer event|contact <file>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly))
        return failed("cannot read the file", nullptr);
    const QByteArray text = file.readAll();
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    if (!registry)
        return failed("no data service", error);
    const int status = std::strcmp(argv[1], "event") == 0 ? writeEvent(registry, text) : writeContact(registry, text);
    g_object_unref(registry);
    return status;
}
