#include "Platform/Linux/EdsSourceRegistry.h"

#include "Core/Log.h"

#include <QHash>
#include <QPointer>
#include <QStandardPaths>
#include <condition_variable>
#include <mutex>

// glib names struct members "signals"; Qt's keyword macro must not see them.
#undef signals
#include <dlfcn.h>
#include <libebook/libebook.h>

namespace {

// The service's client libraries bring some fifty more libraries with them
// (its mail, phone-number and network stacks), whose loading cost a third
// of the program's start-up before its first frame. They are loaded by the
// registry's own thread when it starts, so the desktop is drawn meanwhile,
// and only the functions used here are looked up.
struct EdsClient {
    decltype(&e_source_registry_new_sync) registryNewSync;
    decltype(&e_source_registry_list_enabled) registryListEnabled;
    decltype(&e_source_registry_ref_source) registryRefSource;
    decltype(&e_source_get_extension) sourceGetExtension;
    decltype(&e_source_get_uid) sourceGetUid;
    decltype(&e_source_selectable_get_selected) selectableGetSelected;
    decltype(&e_book_client_connect_sync) bookConnectSync;
    decltype(&e_book_client_get_view_sync) bookGetViewSync;
    decltype(&e_book_client_get_contacts_sync) bookGetContactsSync;
    decltype(&e_book_client_view_set_flags) viewSetFlags;
    decltype(&e_book_client_view_start) viewStart;
    decltype(&e_book_client_view_stop) viewStop;
    decltype(&e_vcard_remove_attributes) vcardRemoveAttributes;
    decltype(&e_vcard_to_string) vcardToString;
};

// The loaded client, or null (with the reason in the log) where it is not
// installed. Loaded once and never unloaded: glib types cannot be.
const EdsClient* edsClient()
{
    static const EdsClient* client = []() -> const EdsClient* {
        // Its dependencies (the data-server and contacts libraries) come with it.
        void* library = dlopen(KIVO_EDS_BOOK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            qCInfo(lcPlatform).noquote() << "the desktop's calendars and contacts are not read:" << dlerror();
            return nullptr;
        }
        static EdsClient loaded {};
        const std::pair<const char*, void**> functions[] = {
            {"e_source_registry_new_sync", reinterpret_cast<void**>(&loaded.registryNewSync)},
            {"e_source_registry_list_enabled", reinterpret_cast<void**>(&loaded.registryListEnabled)},
            {"e_source_registry_ref_source", reinterpret_cast<void**>(&loaded.registryRefSource)},
            {"e_source_get_extension", reinterpret_cast<void**>(&loaded.sourceGetExtension)},
            {"e_source_get_uid", reinterpret_cast<void**>(&loaded.sourceGetUid)},
            {"e_source_selectable_get_selected", reinterpret_cast<void**>(&loaded.selectableGetSelected)},
            {"e_book_client_connect_sync", reinterpret_cast<void**>(&loaded.bookConnectSync)},
            {"e_book_client_get_view_sync", reinterpret_cast<void**>(&loaded.bookGetViewSync)},
            {"e_book_client_get_contacts_sync", reinterpret_cast<void**>(&loaded.bookGetContactsSync)},
            {"e_book_client_view_set_flags", reinterpret_cast<void**>(&loaded.viewSetFlags)},
            {"e_book_client_view_start", reinterpret_cast<void**>(&loaded.viewStart)},
            {"e_book_client_view_stop", reinterpret_cast<void**>(&loaded.viewStop)},
            {"e_vcard_remove_attributes", reinterpret_cast<void**>(&loaded.vcardRemoveAttributes)},
            {"e_vcard_to_string", reinterpret_cast<void**>(&loaded.vcardToString)},
        };
        for (const auto& [name, function] : functions) {
            *function = dlsym(library, name);
            if (!*function) {
                qCWarning(lcPlatform).noquote()
                    << "the desktop's calendars and contacts are not read:" << KIVO_EDS_BOOK_LIBRARY << "lacks" << name;
                return nullptr;
            }
        }
        return &loaded;
    }();
    return client;
}

// Only birthdays are read from contacts; photos are dropped before the
// cards are written out, so a large address book stays small here.
constexpr const char* kBirthdayQuery = "(exists \"birth_date\")";

QStringList enabledSources(
    const EdsClient& eds, ESourceRegistry* registry, const char* extension, DesktopSources::Kind kind)
{
    QStringList addresses;
    GList* list = eds.registryListEnabled(registry, extension);
    for (GList* item = list; item; item = item->next) {
        auto* source = static_cast<ESource*>(item->data);
        if (kind != DesktopSources::Kind::contacts) {
            // Unticked in the desktop's calendar: hidden there, so here too.
            auto* selectable = static_cast<ESourceSelectable*>(eds.sourceGetExtension(source, extension));
            if (!eds.selectableGetSelected(selectable))
                continue;
        }
        addresses.append(DesktopSources::address(kind, QString::fromUtf8(eds.sourceGetUid(source))));
    }
    g_list_free_full(list, g_object_unref);
    addresses.sort();
    return addresses;
}

} // namespace

struct EdsSourceRegistry::Shared {
    mutable std::mutex mutex;
    mutable std::condition_variable answered;
    bool known = false;
    QStringList calendars;
    QStringList tasks;
    QStringList contacts;
    ESourceRegistry* registry = nullptr; // set and cleared by the registry thread
    const EdsClient* eds = nullptr; // set by the registry thread as it starts
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GCancellable* cancellable = nullptr;
    QPointer<EdsSourceRegistry> owner;

    // The address books watched for changes of their cards, by address;
    // only touched on the registry thread.
    struct Watch {
        EClient* client = nullptr;
        EBookClientView* view = nullptr;
    };
    QHash<QString, Watch> watches;

    void announce()
    {
        if (owner)
            QMetaObject::invokeMethod(owner.data(), &DesktopSources::sourcesChanged, Qt::QueuedConnection);
    }

    static void onCards(EBookClientView*, gpointer, gpointer data) { static_cast<Shared*>(data)->announce(); }

    void unwatch(Watch& watch)
    {
        g_signal_handlers_disconnect_by_data(watch.view, this);
        eds->viewStop(watch.view, nullptr);
        g_object_unref(watch.view);
        g_object_unref(watch.client);
    }

    // A card added, changed or removed in an address book is a change of
    // the contacts, as a changed vCard file is.
    void watchBooks(const QStringList& addresses)
    {
        for (auto it = watches.begin(); it != watches.end();) {
            if (addresses.contains(it.key())) {
                ++it;
                continue;
            }
            unwatch(it.value());
            it = watches.erase(it);
        }
        for (const QString& address : addresses) {
            if (watches.contains(address))
                continue;
            const auto parsed = parseAddress(address);
            ESource* source = parsed ? eds->registryRefSource(registry, parsed->second.toUtf8().constData()) : nullptr;
            if (!source)
                continue;
            GError* error = nullptr;
            EClient* client = eds->bookConnectSync(source, -1, cancellable, &error);
            g_object_unref(source);
            EBookClientView* view = nullptr;
            if (!client
                || !eds->bookGetViewSync(
                    reinterpret_cast<EBookClient*>(client), kBirthdayQuery, &view, cancellable, &error)) {
                qCDebug(lcPlatform) << "cannot follow address book" << address << (error ? error->message : "");
                g_clear_error(&error);
                if (client)
                    g_object_unref(client);
                continue;
            }
            // Only changes from now on; the cards there are read when asked.
            eds->viewSetFlags(view, E_BOOK_CLIENT_VIEW_FLAGS_NONE, nullptr);
            for (const char* signal : {"objects-added", "objects-modified", "objects-removed"})
                g_signal_connect(view, signal, G_CALLBACK(onCards), this);
            eds->viewStart(view, &error);
            g_clear_error(&error);
            watches.insert(address, Watch {client, view});
        }
    }

    void refresh()
    {
        QStringList newCalendars = enabledSources(*eds, registry, E_SOURCE_EXTENSION_CALENDAR, Kind::calendar);
        QStringList newTasks = enabledSources(*eds, registry, E_SOURCE_EXTENSION_TASK_LIST, Kind::tasks);
        QStringList newContacts = enabledSources(*eds, registry, E_SOURCE_EXTENSION_ADDRESS_BOOK, Kind::contacts);
        bool changed = false;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            changed = !known || newCalendars != calendars || newTasks != tasks || newContacts != contacts;
            calendars = std::move(newCalendars);
            tasks = std::move(newTasks);
            contacts = std::move(newContacts);
            known = true;
        }
        answered.notify_all();
        if (changed) {
            watchBooks(sources(Kind::contacts));
            announce();
        }
    }

    QStringList sources(Kind kind) const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return kind == Kind::calendar ? calendars : kind == Kind::tasks ? tasks : contacts;
    }

    static void onChange(ESourceRegistry*, ESource*, gpointer data) { static_cast<Shared*>(data)->refresh(); }

    void run()
    {
        g_main_context_push_thread_default(context);
        // The session bus going away must not end Kivo: glib's shared
        // connection would otherwise raise SIGTERM when it closes.
        if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, nullptr)) {
            g_dbus_connection_set_exit_on_close(bus, FALSE);
            g_object_unref(bus);
        }
        GError* error = nullptr;
        eds = edsClient();
        ESourceRegistry* made = eds ? eds->registryNewSync(cancellable, &error) : nullptr;
        if (!made) {
            if (eds && !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
                qCInfo(lcPlatform).noquote()
                    << "the desktop's calendars and contacts are not read: Evolution Data Server does not answer ("
                        + QString::fromUtf8(error ? error->message : "no reason given") + QLatin1Char(')');
            g_clear_error(&error);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                known = true;
            }
            answered.notify_all();
        } else {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                registry = made;
            }
            for (const char* signal :
                {"source-added", "source-removed", "source-changed", "source-enabled", "source-disabled"})
                g_signal_connect(made, signal, G_CALLBACK(onChange), this);
            refresh();
        }
        g_main_loop_run(loop);
        for (Watch& watch : watches)
            unwatch(watch);
        watches.clear();
        if (made) {
            g_signal_handlers_disconnect_by_data(made, this);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                registry = nullptr;
            }
            g_object_unref(made);
        }
        g_main_context_pop_thread_default(context);
    }

    ESourceRegistry* refRegistry() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return registry ? static_cast<ESourceRegistry*>(g_object_ref(registry)) : nullptr;
    }
};

EdsSourceRegistry::EdsSourceRegistry(Start when, QObject* parent)
    : DesktopSources(parent)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
    m_shared->context = g_main_context_new();
    m_shared->loop = g_main_loop_new(m_shared->context, FALSE);
    m_shared->cancellable = g_cancellable_new();
    if (when == Start::now)
        start();
}

void EdsSourceRegistry::start()
{
    if (!m_thread.joinable())
        m_thread = std::thread([shared = m_shared] { shared->run(); });
}

EdsSourceRegistry::~EdsSourceRegistry()
{
    // A registry still starting is cancelled; the loop is quit from inside
    // its own context, so a quit sent before it runs is not lost.
    g_cancellable_cancel(m_shared->cancellable);
    g_main_context_invoke(
        m_shared->context,
        [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        m_shared->loop);
    if (m_thread.joinable())
        m_thread.join();
    g_main_loop_unref(m_shared->loop);
    g_main_context_unref(m_shared->context);
    g_object_unref(m_shared->cancellable);
}

QStringList EdsSourceRegistry::sources(Kind kind) const
{
    return m_shared->sources(kind);
}

bool EdsSourceRegistry::waitForSources(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    return m_shared->answered.wait_for(lock, timeout, [this] { return m_shared->known; });
}

QStringList EdsSourceRegistry::servedFolders() const
{
    // Its local calendars and task lists are iCalendar files in here.
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/evolution")};
}

std::optional<QByteArray> EdsSourceRegistry::contactCards(const QString& address) const
{
    const std::optional<std::pair<Kind, QString>> parsed = parseAddress(address);
    if (!parsed || parsed->first != Kind::contacts)
        return std::nullopt;
    // A registry is only made once the client is loaded.
    ESourceRegistry* registry = m_shared->refRegistry();
    if (!registry)
        return std::nullopt;
    const EdsClient& eds = *edsClient();
    ESource* source = eds.registryRefSource(registry, parsed->second.toUtf8().constData());
    g_object_unref(registry);
    if (!source)
        return std::nullopt;
    GError* error = nullptr;
    // -1: the cards the service holds now; an online book refreshes itself.
    EClient* client = eds.bookConnectSync(source, -1, m_shared->cancellable, &error);
    g_object_unref(source);
    if (!client) {
        qCDebug(lcPlatform) << "cannot open address book" << address << (error ? error->message : "");
        g_clear_error(&error);
        return std::nullopt;
    }
    GSList* contacts = nullptr;
    const bool read = eds.bookGetContactsSync(
        reinterpret_cast<EBookClient*>(client), kBirthdayQuery, &contacts, m_shared->cancellable, &error);
    g_object_unref(client);
    if (!read) {
        qCDebug(lcPlatform) << "cannot read address book" << address << (error ? error->message : "");
        g_clear_error(&error);
        return std::nullopt;
    }
    QByteArray cards;
    for (GSList* item = contacts; item; item = item->next) {
        auto* card = static_cast<EVCard*>(item->data);
        eds.vcardRemoveAttributes(card, nullptr, EVC_PHOTO);
        eds.vcardRemoveAttributes(card, nullptr, EVC_LOGO);
        gchar* text = eds.vcardToString(card, EVC_FORMAT_VCARD_30);
        cards += text;
        cards += "\r\n";
        g_free(text);
    }
    g_slist_free_full(contacts, g_object_unref);
    return cards;
}
