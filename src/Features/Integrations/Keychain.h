#pragma once

#include "Platform/SecretStore.h"

#include <QHash>
#include <QString>
#include <mutex>
#include <optional>

// The integrations' secrets in the desktop keyring, one account per
// connection ("integration.<UUID>"), with a cache in front so that every
// integration pass can read the keys of ready connections without asking
// the keyring again. get(), set() and migrateLegacyService() block on the
// keyring and run off the main thread; cached() never blocks.
class Keychain
{
public:
    static inline const QString service = QStringLiteral("com.kivo.integrations");
    static inline const QString legacyService = QStringLiteral("com.zelt.integrations");

    explicit Keychain(SecretStore& store);

    // What this run has read from or stored to the keyring; never asks it.
    std::optional<QString> cached(const QString& account) const;

    // The secret, from the cache or the keyring (an item left under the
    // earlier service name is moved over on the way). notFound when there
    // is none.
    SecretStore::Result get(const QString& account);
    // Stores a non-empty text, replacing the old one in one step; an empty
    // or absent text removes the secret. On failure the keyring and the
    // cache keep what they had, and the result says why.
    SecretStore::Result set(const std::optional<QString>& text, const QString& account);
    // Moves every item of the earlier service name over; an item the new
    // service already has keeps its current value. False when the keyring
    // could not be asked, so the move is tried again at the next start.
    bool migrateLegacyService();

private:
    void remember(const QString& account, const std::optional<QString>& text);

    SecretStore& m_store;
    mutable std::mutex m_lock; // guards m_cache only, never held across a keyring call
    QHash<QString, QString> m_cache;
};
