/*
 * Holds the connections and custom endpoints in memory on the main thread, with connections saved
 * in the settings and keys and custom endpoints in the keyring. Keyring reads and writes run as
 * jobs on a single worker thread, in the order they were queued, and their results return to the
 * main thread, where members, settings and signals are handled. The constructor loads the
 * connections and runs the one-time steps; start() then reads the keys into the cache. An edit
 * changes the list, saves and publishes it, and posts the change notification. Custom endpoints
 * may be edited before the stored list has been read, so such writes are merged with it.
 */
#include "Features/Integrations/IntegrationsStore.h"

#include "Core/NotificationNames.h"
#include "Features/Integrations/CustomAPIConfigJson.h"
#include "Features/Integrations/IntegrationConnectionJson.h"
#include "Features/Integrations/IntegrationConnectionsSource.h"
#include "Features/Integrations/ProviderRows.h"
#include "Platform/NotificationCenter.h"
#include "Sampling/IntegrationFetcher.h"
#include "State/Analytics.h"
#include "State/Setting.h"

#include <QLoggingCategory>
#include <QSet>

Q_LOGGING_CATEGORY(lcIntegrations, "com.zelt.Zelt.integrations")

namespace {

// Hands a worker's result back to the store on the main thread; dropped
// when the store is gone.
template <typename Apply> void onMainThread(QObject* store, Apply apply)
{
    // Queued even when the caller is already on the main thread, where it simply puts the call off
    // to a later turn; notifyChanged() relies on this.
    QMetaObject::invokeMethod(store, std::move(apply), Qt::QueuedConnection);
}

const Setting<QByteArray> connectionsRow {IntegrationsStore::connectionsKey, {}};
// The quote counts as switched on until the user turns it off.
const Setting<bool> quoteEnabledRow {IntegrationsStore::quoteEnabledKey, true};
// Set once each one-time step has run.
const Setting<bool> legacyMigratedRow {IntegrationsStore::legacyMigratedKey, false};
const Setting<bool> removedCursorRow {IntegrationsStore::removedCursorKey, false};
const Setting<bool> serviceMigratedRow {IntegrationsStore::serviceMigratedKey, false};
// Whether the keyring holds custom endpoints worth reading at start.
const Setting<bool> customExistsRow {IntegrationsStore::customExistsKey, false};

// This flag lets the main thread tell whether a connection can be used without asking the keyring.
// A missing row reads as not ready.
Setting<bool> readyRow(const QUuid& id)
{
    return {IntegrationsStore::readyKey(id), false};
}

// A setting of the earlier one-account-per-provider layout.
template <typename T> Setting<T> legacyRow(const QString& provider, const char* name)
{
    // For "stripe" and "enabled" the key is "zelt.integrations.stripe.enabled". The newer keys
    // have the connection's id where the provider stands here.
    return {QStringLiteral("zelt.integrations.%1.%2").arg(provider, QLatin1String(name)), T {}};
}

} // namespace

IntegrationsStore::IntegrationsStore(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_keychain(services.secrets)
{
    // One thread keeps jobs in order: a key saved and then deleted ends up deleted, and a write
    // never overlaps the read in start().
    m_keyring.setMaxThreadCount(1);
    m_quoteEnabled = quoteEnabledRow.read(m_services.defaults);
    // When the flag says the keyring holds no endpoints, the empty list is already complete and a
    // save needs no merge.
    m_customLoaded = !customExistsRow.read(m_services.defaults);
    int dropped = 0;
    m_connections = IntegrationConnectionJson::decodeList(connectionsRow.read(m_services.defaults), &dropped);
    if (dropped > 0)
        qCWarning(lcIntegrations) << dropped << "stored connections could not be read and were left out";
    // The order matters: the migration looks at whether the decoded list is empty, the retired
    // provider is then removed from the result, and the final list is published last.
    migrateLegacyConnections();
    removeRetiredConnections();
    publish();
}

IntegrationsStore::~IntegrationsStore()
{
    // Queued jobs use this object and its keychain, so they must finish before the members go.
    // Results they still post are dropped with the store.
    waitForKeyring();
}

void IntegrationsStore::waitForKeyring()
{
    m_keyring.waitForDone();
}

// The account name under which a connection's key is stored. Any change to its form, upper case
// and no braces included, would leave the saved keys out of reach.
QString IntegrationsStore::account(const QUuid& id)
{
    return QStringLiteral("integration.") + id.toString(QUuid::WithoutBraces).toUpper();
}

QString IntegrationsStore::readyKey(const QUuid& id)
{
    return QStringLiteral("zelt.integrations.%1.configured").arg(id.toString(QUuid::WithoutBraces).toUpper());
}

void IntegrationsStore::start()
{
    // The earlier service name is emptied once; every ready connection's
    // secret is read into the cache, after which a full pass runs.
    const bool migrate = !serviceMigratedRow.read(m_services.defaults);
    QStringList accounts;
    for (const IntegrationConnection& connection : m_connections) {
        if (hasSecret(connection.id))
            accounts.append(account(connection.id));
    }
    // Until the list is first written, the flag as it stands at start says
    // whether the keyring holds one to read.
    if (m_customWrites == 0)
        m_customLoaded = !customExistsRow.read(m_services.defaults);
    const bool readCustom = !m_customLoaded;
    // With nothing to move or read, no job is queued and no change is posted from here.
    if (!migrate && accounts.isEmpty() && !readCustom)
        return;
    m_loading = true;
    // The job gets copies of the names and flags, because the lists and settings belong to the
    // main thread and may change while it runs.
    m_keyring.start([this, migrate, accounts, readCustom] {
        // The move comes before the reads below, which look for the entries under the current
        // service name.
        const bool migrated = migrate && m_keychain.migrateLegacyService();
        QString failure;
        if (readCustom) {
            const SecretStore::Result stored = m_keychain.get(customAccount);
            // Only a failed read leaves the list unread. An entry that does not exist is decoded
            // as empty text and counts as read.
            if (stored.status == SecretStore::Status::failed) {
                // Nothing is known of the stored list: it stays unread, and
                // the next write reads it again first.
                onMainThread(this, [this, message = stored.message] {
                    m_customReadError = message;
                    qCWarning(lcIntegrations).noquote() << "the custom endpoints could not be read:" << message;
                    Q_EMIT customAPIsChanged();
                });
            } else {
                int dropped = 0;
                const QList<CustomAPIConfig> configs
                    = CustomAPIConfigJson::decodeList(stored.text.value_or(QString()).toUtf8(), &dropped);
                onMainThread(this, [this, configs, dropped] {
                    if (dropped > 0)
                        qCWarning(lcIntegrations)
                            << dropped << "stored custom endpoints could not be read and were left out";
                    // Endpoints saved while the list was being read stay.
                    m_customAPIs = mergedCustomAPIs(configs, m_customAPIs, m_customDeleted);
                    m_customLoaded = true;
                    m_customReadError.clear();
                    Q_EMIT customAPIsChanged();
                });
            }
        }
        for (const QString& name : accounts) {
            // The text is not used here; the read is made for the cache that secret() answers
            // from. One failure does not stop the remaining reads, and the last message is the one
            // logged.
            const SecretStore::Result result = m_keychain.get(name);
            if (result.status == SecretStore::Status::failed)
                failure = result.message;
        }
        // Posted after the endpoints' result, so the list is in place by the time the change is
        // announced.
        onMainThread(this, [this, migrated, failure] {
            // Written only on success, so a move that did not work is tried again at the next
            // start.
            if (migrated)
                serviceMigratedRow.write(m_services.defaults, true);
            if (!failure.isEmpty())
                qCWarning(lcIntegrations).noquote() << "the keyring could not be read:" << failure;
            m_loading = false;
            notifyChanged();
        });
    });
}

// Turns the settings of the earlier layout into connections, then moves their keys in a keyring
// job. The settings part is finished before the job starts, so the accounts show at once and
// become ready as their keys arrive.
void IntegrationsStore::migrateLegacyConnections()
{
    Defaults& defaults = m_services.defaults;
    if (legacyMigratedRow.read(defaults))
        return;
    // A list that already has entries is in the new layout, so only the flag is set; going on
    // would add the accounts a second time.
    if (!m_connections.isEmpty()) {
        legacyMigratedRow.write(defaults, true);
        return;
    }
    const auto flag = [&defaults](const QString& provider, const char* name) {
        return legacyRow<bool>(provider, name).read(defaults);
    };
    QList<std::pair<QString, QUuid>> moves; // legacy account, new connection
    // Returns the new id, so the caller can pair it with the account that holds the old key.
    const auto append
        = [this](const QString& provider, const QString& name, bool enabled, const std::optional<QString>& extra) {
              IntegrationConnection connection;
              connection.provider = provider;
              connection.name = name;
              connection.enabled = enabled;
              connection.extra = extra;
              m_connections.append(connection);
              return connection.id;
          };
    const QString stripe = QStringLiteral("stripe");
    // Either flag is enough: an account that was configured but switched off is kept, stays off
    // and still takes its key along.
    if (flag(stripe, "configured") || flag(stripe, "enabled"))
        moves.append({stripe, append(stripe, QStringLiteral("Stripe"), flag(stripe, "enabled"), std::nullopt)});
    const QString github = QStringLiteral("github");
    const std::optional<QString> username = legacyRow<QString>(github, "username").stored(defaults);
    // A GitHub account is made only when there is a user name that is not blank, even if a token
    // was stored.
    if (!IntegrationFetcher::trimmedExtra(username).isEmpty()) {
        const QUuid id = append(github, QStringLiteral("GitHub"), flag(github, "enabled"), username);
        if (flag(github, "hasToken"))
            moves.append({github, id});
        // GitHub works without a token.
        readyRow(id).write(defaults, true);
    }
    for (const char* name : {"chartmogul", "lemonsqueezy", "dodo", "plausible", "trustmrr", "ahrefs", "coingecko",
             "hackernews", "reddit"}) {
        const QString provider = QString::fromLatin1(name);
        if (!flag(provider, "configured"))
            continue;
        // Plausible is the only provider in this list whose extra value is carried over.
        const std::optional<QString> extra = provider == QLatin1String("plausible")
            ? legacyRow<QString>(provider, "extra").stored(defaults)
            : std::nullopt;
        moves.append({provider,
            append(provider, IntegrationConnectionJson::defaultName(provider), flag(provider, "enabled"), extra)});
    }
    // The list is saved before the flag. If the program stops in between, the next start finds a
    // list with entries and only sets the flag.
    saveConnections();
    legacyMigratedRow.write(defaults, true);
    notifyChanged();
    if (moves.isEmpty())
        return;
    // Each key moves to its connection's account before the old one goes: a
    // refused write keeps the old key where it was.
    m_keyring.start([this, moves] {
        QList<QUuid> moved;
        for (const auto& [legacy, id] : moves) {
            const SecretStore::Result old = m_keychain.get(legacy);
            // Without a readable old key there is nothing to move, and the connection stays in the
            // list without being marked ready here.
            if (!old.ok() || !old.text)
                continue;
            if (!m_keychain.set(old.text, account(id)).ok())
                continue;
            m_keychain.set(std::nullopt, legacy);
            moved.append(id);
        }
        onMainThread(this, [this, moved] {
            // The flags are set once the keys are in their new accounts, so a pass does not take a
            // connection for ready while its key is still on the way.
            for (const QUuid& id : moved)
                readyRow(id).write(m_services.defaults, true);
            if (!moved.isEmpty())
                notifyChanged();
        });
    });
}

// Removes the connections of the provider "cursor" along with their keys and flags. It runs once,
// whether or not any are found.
void IntegrationsStore::removeRetiredConnections()
{
    if (removedCursorRow.read(m_services.defaults))
        return;
    QList<QUuid> retired;
    for (const IntegrationConnection& connection : std::as_const(m_connections)) {
        if (connection.provider == QLatin1String("cursor"))
            retired.append(connection.id);
    }
    removedCursorRow.write(m_services.defaults, true);
    if (retired.isEmpty())
        return;
    for (const QUuid& id : retired) {
        // Queued behind any job of the migration, so a key moved there is already in its new
        // account when this removal runs.
        m_keyring.start([this, id] { m_keychain.set(std::nullopt, account(id)); });
        readyRow(id).clear(m_services.defaults);
    }
    m_connections.removeIf([](const IntegrationConnection& c) { return c.provider == QLatin1String("cursor"); });
    saveConnections();
    notifyChanged();
}

bool IntegrationsStore::hasSecret(const QUuid& id) const
{
    return readyRow(id).read(m_services.defaults);
}

// Ready means the flag is set and, where the provider's row asks for an extra value, that value is
// not blank. A provider without a row needs no extra. Whether the connection is enabled plays no
// part.
bool IntegrationsStore::isReady(const IntegrationConnection& connection) const
{
    const ProviderDescriptor* row = ProviderRows::find(connection.provider);
    const bool needsExtra = row && row->needsExtra();
    if (!hasSecret(connection.id))
        return false;
    return !needsExtra || !IntegrationFetcher::trimmedExtra(connection.extra).isEmpty();
}

// Asks only for the cached value, so the main thread does not wait for the keyring here.
std::optional<QString> IntegrationsStore::secret(const QString& account) const
{
    return m_keychain.cached(account);
}

QList<IntegrationConnection> IntegrationsStore::connectionsFor(const QString& provider) const
{
    QList<IntegrationConnection> matching;
    for (const IntegrationConnection& connection : m_connections) {
        if (connection.provider == provider)
            matching.append(connection);
    }
    return matching;
}

// Tells whether a placed widget has nothing to show until the user sets something up. A widget
// that is switched off never asks for it.
bool IntegrationsStore::needsConnection(WidgetKind kind, WidgetPlacement placement) const
{
    if (placement == WidgetPlacement::off)
        return false;
    if (kind == WidgetKind::customAPIs)
        return m_customAPIs.isEmpty();
    if (kind == WidgetKind::quote)
        return !m_quoteEnabled;
    QString provider;
    // A row without a hint kind is passed over; if several rows name the same widget, the last one
    // counts.
    for (const ProviderDescriptor& row : ProviderRows::all()) {
        if (!row.hintKind.isEmpty() && row.hintKind == WidgetKinds::rawValue(kind))
            provider = row.id;
    }
    if (provider.isEmpty())
        return false;
    // One ready account is enough: with two accounts of which one has its key, the answer is
    // false.
    for (const IntegrationConnection& connection : connectionsFor(provider)) {
        if (isReady(connection))
            return false;
    }
    return true;
}

// Returns a copy, so changes take effect only through updateConnection().
std::optional<IntegrationConnection> IntegrationsStore::connection(const QUuid& id) const
{
    for (const IntegrationConnection& connection : m_connections) {
        if (connection.id == id)
            return connection;
    }
    return std::nullopt;
}

// For a base name X, the first account is "X", the second "X 2" and the third "X 3". The number
// comes from the count of accounts, and accounts are told apart by id, not by name.
QString IntegrationsStore::nextDefaultName(const QString& provider) const
{
    const QString base = IntegrationConnectionJson::defaultName(provider);
    const qsizetype count = connectionsFor(provider).size();
    return count == 0 ? base : QStringLiteral("%1 %2").arg(base).arg(count + 1);
}

// Stores the connection at once, without a key. Setting the key later, or markReady(), is what
// makes it ready.
IntegrationConnection IntegrationsStore::addConnection(
    const QString& provider, const std::optional<QString>& name, const std::optional<QString>& extra)
{
    IntegrationConnection connection;
    connection.provider = provider;
    const QString trimmedName = name.value_or(QString()).trimmed();
    // The default name is worked out before the append, as the new connection would otherwise be
    // counted too.
    connection.name = trimmedName.isEmpty() ? nextDefaultName(provider) : trimmedName;
    if (extra)
        connection.extra = extra->trimmed();
    m_connections.append(connection);
    saveConnections();
    notifyChanged();
    if (m_services.analytics)
        m_services.analytics->track(QStringLiteral("integration_added"), {{QStringLiteral("provider"), provider}});
    return connection;
}

// Replaces the whole stored entry with the same id. An unknown id is ignored, so saving from an
// editor does not bring back an account deleted meanwhile.
void IntegrationsStore::updateConnection(const IntegrationConnection& connection)
{
    for (IntegrationConnection& stored : m_connections) {
        if (stored.id == connection.id) {
            stored = connection;
            saveConnections();
            notifyChanged();
            return;
        }
    }
}

void IntegrationsStore::deleteConnection(const QUuid& id)
{
    m_connections.removeIf([&id](const IntegrationConnection& c) { return c.id == id; });
    m_secretErrors.remove(id);
    // Runs after any key write queued earlier for this account, so a key saved just before the
    // deletion is removed as well.
    m_keyring.start([this, id] { m_keychain.set(std::nullopt, account(id)); });
    saveConnections();
    notifyChanged();
}

// No value asks for the key to be removed. A value of only spaces is trimmed to empty and does not
// count as ready. The outcome arrives later through secretSaved or secretFailed.
void IntegrationsStore::setSecret(const std::optional<QString>& secret, const QUuid& id)
{
    Q_EMIT connectionsChanged();
    const std::optional<QString> value = secret ? std::optional<QString>(secret->trimmed()) : std::nullopt;
    const bool ready = value && !value->isEmpty();
    m_keyring.start([this, id, value, ready] {
        const SecretStore::Result result = m_keychain.set(value, account(id));
        onMainThread(this, [this, id, ready, result] { finishSecret(id, ready, result); });
    });
}

void IntegrationsStore::finishSecret(const QUuid& id, bool ready, const SecretStore::Result& result)
{
    // When storing a new key fails, the ready flag is left as it was, so a connection that was
    // ready before stays ready.
    if (!result.ok()) {
        // A removal that failed still stops the key from being used.
        if (!ready)
            readyRow(id).write(m_services.defaults, false);
        m_secretErrors.insert(id, result.message);
        Q_EMIT secretFailed(id, result.message);
        notifyChanged();
        return;
    }
    m_secretErrors.remove(id);
    readyRow(id).write(m_services.defaults, ready);
    // Looked up again, because the connection may have been deleted or edited while the job ran.
    std::optional<IntegrationConnection> stored = connection(id);
    if (ready && stored) {
        // Saving a key also switches the account on. updateConnection() posts the change itself,
        // so the other branch has its own call.
        stored->enabled = true;
        updateConnection(*stored);
    } else {
        notifyChanged();
    }
    Q_EMIT secretSaved(id);
}

// For connections that can be used without a key: it sets the flag and leaves the keyring alone.
void IntegrationsStore::markReady(const QUuid& id)
{
    readyRow(id).write(m_services.defaults, true);
    notifyChanged();
}

void IntegrationsStore::setQuoteEnabled(bool enabled)
{
    // Set before the signal, so a handler that asks needsConnection() already gets the new answer.
    m_quoteEnabled = enabled;
    Q_EMIT quoteEnabledChanged();
    quoteEnabledRow.write(m_services.defaults, enabled);
    notifyChanged();
}

void IntegrationsStore::upsertCustomAPI(const CustomAPIConfig& config)
{
    const auto it = std::find_if(
        m_customAPIs.begin(), m_customAPIs.end(), [&config](const CustomAPIConfig& c) { return c.id == config.id; });
    // A known id is replaced in place and keeps its position. A new one goes to the end and leaves
    // the deleted set, so no id is in both.
    if (it != m_customAPIs.end()) {
        *it = config;
    } else {
        m_customAPIs.append(config);
        m_customDeleted.remove(config.id);
        if (m_services.analytics)
            m_services.analytics->track(QStringLiteral("custom_api_added"), {});
    }
    saveCustomAPIs();
    notifyChanged();
}

void IntegrationsStore::deleteCustomAPI(const QUuid& id)
{
    m_customAPIs.removeIf([&id](const CustomAPIConfig& c) { return c.id == id; });
    // Remembered because the stored list may still be unread; without it, a later merge would
    // bring the endpoint back.
    m_customDeleted.insert(id);
    saveCustomAPIs();
    notifyChanged();
}

// Keeps the stored order, lets the current version of an endpoint win and puts new ones at the
// end. With stored A, B, C, current B2 (an edit of B) and D, and C deleted, the result is A, B2,
// D.
QList<CustomAPIConfig> IntegrationsStore::mergedCustomAPIs(
    const QList<CustomAPIConfig>& base, const QList<CustomAPIConfig>& current, const QSet<QUuid>& deleted)
{
    QList<CustomAPIConfig> merged;
    QSet<QUuid> inBase;
    for (const CustomAPIConfig& stored : base) {
        inBase.insert(stored.id);
        const auto replacement = std::find_if(
            current.begin(), current.end(), [&stored](const CustomAPIConfig& c) { return c.id == stored.id; });
        if (replacement != current.end())
            merged.append(*replacement);
        else if (!deleted.contains(stored.id))
            merged.append(stored);
    }
    for (const CustomAPIConfig& config : current) {
        if (!inBase.contains(config.id))
            merged.append(config);
    }
    return merged;
}

void IntegrationsStore::saveCustomAPIs()
{
    // The number goes out again with customAPIsWritten, so a listener can tell its own write from
    // others. start() also uses the count to see whether anything was written yet.
    const quint64 write = ++m_customWrites;
    // The job works on this copy, since the user may go on editing while it waits.
    const QList<CustomAPIConfig> list = m_customAPIs;
    // While the stored list is unread, what is here may lack endpoints the
    // keyring holds: the write reads them first and keeps them, and does
    // not write at all when they cannot be read.
    const bool merge = !m_customLoaded;
    const QSet<QUuid> deleted = m_customDeleted;
    m_keyring.start([this, write, list, merge, deleted] {
        QList<CustomAPIConfig> written = list;
        QString error;
        if (merge) {
            const SecretStore::Result stored = m_keychain.get(customAccount);
            if (stored.status == SecretStore::Status::failed)
                error = stored.message;
            else
                written = mergedCustomAPIs(
                    CustomAPIConfigJson::decodeList(stored.text.value_or(QString()).toUtf8()), list, deleted);
        }
        if (error.isEmpty()) {
            // All endpoints share one keyring entry, so each save writes the complete list.
            const SecretStore::Result result
                = m_keychain.set(QString::fromUtf8(CustomAPIConfigJson::encodeList(written)), customAccount);
            if (!result.ok())
                error = result.message;
        }
        onMainThread(this, [this, write, written, error] { finishCustomWrite(write, written, error); });
    });
    // Sent without waiting for the keyring, so the pages show the edit at once.
    Q_EMIT customAPIsChanged();
}

void IntegrationsStore::finishCustomWrite(quint64 write, const QList<CustomAPIConfig>& written, const QString& error)
{
    // After a failure the edit stays in memory and the flags stay as they were. The next save
    // writes the whole list again.
    if (!error.isEmpty()) {
        qCWarning(lcIntegrations).noquote() << "the custom endpoints could not be stored:" << error;
        Q_EMIT customAPIsWritten(write, error);
        return;
    }
    // The flag follows what the keyring holds, so the next start reads it.
    customExistsRow.write(m_services.defaults, !written.isEmpty());
    if (!m_customLoaded) {
        // The stored endpoints came back with the write: they show again.
        m_customAPIs = mergedCustomAPIs(written, m_customAPIs, m_customDeleted);
        m_customLoaded = true;
        m_customReadError.clear();
        Q_EMIT customAPIsChanged();
        notifyChanged();
    }
    // Sent last, when the list and flags are up to date. An empty error text means the write
    // worked.
    Q_EMIT customAPIsWritten(write, QString());
}

void IntegrationsStore::saveConnections()
{
    connectionsRow.write(m_services.defaults, IntegrationConnectionJson::encodeList(m_connections));
    publish();
}

void IntegrationsStore::publish()
{
    // The shared source gets the list before the signal goes out, so a handler that reads it sees
    // the new connections.
    m_services.published.setConnections(m_connections);
    Q_EMIT connectionsChanged();
}

// Posted on a later turn, so the method that made the change has finished before observers start a
// pass.
void IntegrationsStore::notifyChanged()
{
    onMainThread(this, [this] { m_services.center.post(NotificationNames::zeltIntegrationsChanged); });
}
