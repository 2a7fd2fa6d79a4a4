#pragma once

#include "Catalogue/WidgetKind.h"
#include "Core/WidgetPlacement.h"
#include "Features/Integrations/Keychain.h"
#include "Models/IntegrationConnection.h"
#include "Net/IntegrationSource.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QUuid>
#include <optional>

class Analytics;
class Defaults;
class IntegrationConnectionsSource;
class NotificationCenter;

// The user's service connections, their secrets and the quote switch. The
// list is kept as JSON in the defaults, each secret in the keyring, and a
// ready flag per connection in the defaults. Every change is announced with
// "zelt.integrations.changed" on the next turn of the main loop, on which the
// sampler fetches everything again.
//
// Main-thread object. Keyring work runs on one worker thread of its own, in
// the order asked, so a later key never loses to an earlier one; the
// integration passes read secrets only from the keychain's cache, which the
// store fills at start.
class IntegrationsStore : public QObject, public IntegrationSource
{
    Q_OBJECT
public:
    struct Services {
        Defaults& defaults;
        NotificationCenter& center;
        SecretStore& secrets;
        // Fed with every change of the list, for the widgets.
        IntegrationConnectionsSource& published;
        Analytics* analytics = nullptr;
    };

    static inline const QString connectionsKey = QStringLiteral("zelt.integrations.connections");
    static inline const QString quoteEnabledKey = QStringLiteral("zelt.integrations.quote.enabled");
    static inline const QString removedCursorKey = QStringLiteral("zelt.integrations.removedCursor");
    static inline const QString legacyMigratedKey = QStringLiteral("zelt.integrations.v2");
    static inline const QString serviceMigratedKey = QStringLiteral("kivo.keychain.serviceMigrated");
    static inline const QString customExistsKey = QStringLiteral("zelt.integrations.custom.exists");
    static inline const QString customAccount = QStringLiteral("custom_apis");

    explicit IntegrationsStore(Services services, QObject* parent = nullptr);
    ~IntegrationsStore() override;

    // IntegrationSource.
    QList<IntegrationConnection> connections() const override { return m_connections; }
    QList<CustomAPIConfig> customAPIs() const override { return m_customAPIs; }
    bool quoteEnabled() const override { return m_quoteEnabled; }
    bool hasSecret(const IntegrationConnection& connection) const override { return hasSecret(connection.id); }
    bool isReady(const IntegrationConnection& connection) const override;
    // From the cache only: the pass runs on the main thread and never waits
    // for the keyring.
    std::optional<QString> secret(const QString& account) const override;

    QList<IntegrationConnection> connectionsFor(const QString& provider) const;
    // Whether a placed widget of this kind waits for an account to be set up
    // (the settings window's hint "Connect this in Integrations to see it.").
    bool needsConnection(WidgetKind kind, WidgetPlacement placement) const;
    std::optional<IntegrationConnection> connection(const QUuid& id) const;
    bool hasSecret(const QUuid& id) const;

    // Appends a switched-on, not yet ready connection. A blank name takes the
    // provider's name, numbered from the second one on.
    IntegrationConnection addConnection(
        const QString& provider, const std::optional<QString>& name, const std::optional<QString>& extra);
    // Ignored for an identifier that is not stored.
    void updateConnection(const IntegrationConnection& connection);
    // Removes the connection and its secret.
    void deleteConnection(const QUuid& id);
    // Stores the trimmed secret (an empty one removes it) off the main
    // thread. Stored: the ready flag follows, a stored key switches the
    // connection on, secretSaved(). Refused or locked keyring: the flag and
    // the old secret stay as they were and secretFailed() says why.
    void setSecret(const std::optional<QString>& secret, const QUuid& id);
    // For keyless providers and GitHub.
    void markReady(const QUuid& id);
    void setQuoteEnabled(bool enabled);

    // Appends a new endpoint or replaces the one with the same id; kept in
    // the keyring, off the main thread. Each change is one write of the
    // whole list, numbered; customAPIsWritten() reports how it went. A write
    // the keyring refuses leaves the stored list as it was, and the list
    // here keeps the change for this run.
    void upsertCustomAPI(const CustomAPIConfig& config);
    void deleteCustomAPI(const QUuid& id);
    // The number of the latest write of the custom endpoint list.
    quint64 lastCustomWrite() const { return m_customWrites; }
    // Why the stored custom endpoints could not be read at start; empty
    // when they were (or there were none). Until they are read, a write
    // first reads them again and keeps them, so an unreadable keyring never
    // turns into an emptied one.
    QString customReadError() const { return m_customReadError; }

    // True from start() until the keys of ready connections are read.
    bool isLoading() const { return m_loading; }

    // The last keyring failure of a connection's secret; empty once a later
    // write succeeded.
    QString secretError(const QUuid& id) const { return m_secretErrors.value(id); }

    // Moves items left under the earlier service name (once) and reads the
    // keys of ready connections into the cache, off the main thread; a full
    // pass is asked for when they are in. Call once.
    void start();

    // Waits until the queued keyring work is done (quit, tests).
    void waitForKeyring();

    static QString account(const QUuid& id);
    static QString readyKey(const QUuid& id);

Q_SIGNALS:
    void connectionsChanged();
    void customAPIsChanged();
    void quoteEnabledChanged();
    void secretSaved(const QUuid& id);
    void secretFailed(const QUuid& id, const QString& message);
    // A write of the custom endpoint list ended: `error` is empty when it
    // was stored.
    void customAPIsWritten(quint64 write, const QString& error);

private:
    // Turns the settings of the earlier one-account-per-provider layout into
    // connections, once; their keys move in the keyring off the main thread.
    void migrateLegacyConnections();
    void removeRetiredConnections();
    void saveCustomAPIs();
    void saveConnections();
    void notifyChanged();
    void publish();
    QString nextDefaultName(const QString& provider) const;
    void finishSecret(const QUuid& id, bool ready, const SecretStore::Result& result);
    void finishCustomWrite(quint64 write, const QList<CustomAPIConfig>& written, const QString& error);
    // `base` with the entries of `current` in place of those with the same
    // id, without the `deleted` ones, and the rest of `current` after it.
    static QList<CustomAPIConfig> mergedCustomAPIs(
        const QList<CustomAPIConfig>& base, const QList<CustomAPIConfig>& current, const QSet<QUuid>& deleted);

    Services m_services;
    QList<IntegrationConnection> m_connections;
    QList<CustomAPIConfig> m_customAPIs;
    bool m_quoteEnabled = true;
    QHash<QUuid, QString> m_secretErrors;
    bool m_loading = false;
    // Whether m_customAPIs holds what the keyring holds (or will, once the
    // queued writes are done); false while the stored list is unread.
    bool m_customLoaded = true;
    QSet<QUuid> m_customDeleted;
    quint64 m_customWrites = 0;
    QString m_customReadError;
    Keychain m_keychain;
    // Declared after the keychain: destroyed first, it waits for the work
    // that uses the keychain.
    QThreadPool m_keyring;
};
