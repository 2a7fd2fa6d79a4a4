/*
 * Puts a locked in-memory cache before the keyring and carries items from the earlier service name
 * to the current one. Reads try the cache, then the current name, then the earlier one; writes
 * reach the cache only after the keyring accepted them. The lock is taken inside cached() and
 * remember() alone, so a slow keyring call never holds up a reader of the cache.
 */
#include "Features/Integrations/Keychain.h"

Keychain::Keychain(SecretStore& store)
    : m_store(store)
{
}

std::optional<QString> Keychain::cached(const QString& account) const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_cache.constFind(account);
    if (found == m_cache.constEnd())
        return std::nullopt;
    return *found;
}

void Keychain::remember(const QString& account, const std::optional<QString>& text)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (text && !text->isEmpty())
        m_cache.insert(account, *text);
    else
        m_cache.remove(account);
}

SecretStore::Result Keychain::get(const QString& account)
{
    if (const std::optional<QString> text = cached(account)) {
        SecretStore::Result hit;
        hit.status = SecretStore::Status::ok;
        hit.text = text;
        return hit;
    }
    SecretStore::Result current = m_store.read(service, account);
    // Only a definite notFound leads on to the earlier name. Any other failure is returned as it
    // is, since a current item may exist and the earlier one could be outdated.
    if (current.status != SecretStore::Status::notFound) {
        if (current.ok())
            remember(account, current.text);
        return current;
    }
    SecretStore::Result legacy = m_store.read(legacyService, account);
    if (!legacy.ok() || !legacy.text)
        return legacy;
    // Moved only once the new item is safely stored.
    if (m_store.store(service, account, *legacy.text).ok())
        m_store.remove(legacyService, account);
    // Cached even if the copy was refused: the text is valid for this run, and the earlier item is
    // then still in place for the next.
    remember(account, legacy.text);
    return legacy;
}

SecretStore::Result Keychain::set(const std::optional<QString>& text, const QString& account)
{
    if (!text || text->isEmpty()) {
        SecretStore::Result removed = m_store.remove(service, account);
        // The earlier item has to go too, or the next get() would find it and bring the secret
        // back.
        const SecretStore::Result legacy = m_store.remove(legacyService, account);
        if (removed.ok() && !legacy.ok())
            removed = legacy;
        if (removed.ok())
            remember(account, std::nullopt);
        return removed;
    }
    SecretStore::Result stored = m_store.store(service, account, *text);
    if (!stored.ok())
        return stored;
    remember(account, text);
    // An item left under the earlier name would otherwise come back.
    m_store.remove(legacyService, account);
    return stored;
}

bool Keychain::migrateLegacyService()
{
    const std::optional<QStringList> accounts = m_store.accounts(legacyService);
    // No list means the keyring gave no answer; an empty list is an answer and counts as done.
    if (!accounts)
        return false;
    for (const QString& account : *accounts) {
        const SecretStore::Result legacy = m_store.read(legacyService, account);
        // Unreadable or not UTF-8: left where it is.
        if (!legacy.ok() || !legacy.text)
            continue;
        const SecretStore::Result current = m_store.read(service, account);
        // An existing current item wins and the earlier one is dropped. With notFound the earlier
        // text is copied first, and after any other status the earlier item stays.
        bool safe = current.ok();
        if (current.status == SecretStore::Status::notFound)
            safe = m_store.store(service, account, *legacy.text).ok();
        if (safe)
            m_store.remove(legacyService, account);
    }
    return true;
}
