/*
 * Drives a Keychain over an in-memory secret store whose items and call log the tests can reach
 * directly. Each test plants items under the current or the legacy service name, calls get or set,
 * and then checks the returned result or where the text ended up in the store.
 */
#include "Features/Integrations/Keychain.h"

#include "support/FakeSecretStore.h"

#include <gtest/gtest.h>

namespace {

const QString currentService = Keychain::service;
const QString legacyService = Keychain::legacyService;

TEST(Keychain, AnItemLeftUnderTheEarlierNameIsMovedOnFirstReadAndCached)
{
    FakeSecretStore store;
    store.items.insert({legacyService, "integration.A"}, "old key");
    Keychain keychain(store);
    EXPECT_FALSE(keychain.cached("integration.A").has_value());
    EXPECT_EQ(keychain.get("integration.A").text, QString("old key"));
    EXPECT_EQ(store.item(currentService, "integration.A"), QString("old key"));
    EXPECT_FALSE(store.item(legacyService, "integration.A").has_value());
    // The first read and its move have already logged store calls, so the log is emptied here.
    // Anything in it after the second read means the cache was bypassed.
    store.log.clear();
    EXPECT_EQ(keychain.get("integration.A").text, QString("old key"));
    EXPECT_TRUE(store.log.isEmpty()); // served from the cache
}

TEST(Keychain, AbsentItemsAreNotCachedAndFailuresAreNotAbsence)
{
    FakeSecretStore store;
    Keychain keychain(store);
    EXPECT_EQ(keychain.get("integration.B").status, SecretStore::Status::notFound);
    // The item is added behind the keychain's back after a miss, so it can be found only if
    // notFound was not remembered.
    store.items.insert({currentService, "integration.B"}, "later");
    EXPECT_EQ(keychain.get("integration.B").text, QString("later"));

    FakeSecretStore lockedStore;
    lockedStore.locked = true;
    Keychain lockedKeychain(lockedStore);
    const SecretStore::Result result = lockedKeychain.get("integration.C");
    EXPECT_EQ(result.status, SecretStore::Status::failed);
    EXPECT_FALSE(result.message.isEmpty());
}

TEST(Keychain, SetKeepsSurroundingSpacesAndEmptyRemovesEverywhere)
{
    FakeSecretStore store;
    Keychain keychain(store);
    ASSERT_TRUE(keychain.set(QString(" padded "), "integration.D").ok());
    EXPECT_EQ(store.item(currentService, "integration.D"), QString(" padded "));
    // With an old item planted beside the current one, the empty set has to clear both names. A
    // leftover "stale" would be moved back by the next get.
    store.items.insert({legacyService, "integration.D"}, "stale");
    ASSERT_TRUE(keychain.set(QString(), "integration.D").ok());
    EXPECT_FALSE(store.item(currentService, "integration.D").has_value());
    EXPECT_FALSE(store.item(legacyService, "integration.D").has_value());
    EXPECT_FALSE(keychain.cached("integration.D").has_value());
}

} // namespace
