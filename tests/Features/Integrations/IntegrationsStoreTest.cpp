/*
 * Runs the integrations store against a fake keyring and its own defaults, and checks what it
 * keeps, publishes and announces. open() builds and starts the store; later changes show in memory
 * first, while keyring writes and change notices follow, so settle() comes before checks on those.
 * A restart is played by a second rig that is given the stored data of the first. Many tests lock
 * the keyring, because a refusal must never be taken for an empty keyring: old keys, lists and
 * flags have to survive it.
 */
#include "Features/Integrations/IntegrationsStore.h"

#include "Core/NotificationNames.h"
#include "Features/Integrations/CustomAPIConfigJson.h"
#include "Features/Integrations/IntegrationConnectionJson.h"
#include "Features/Integrations/IntegrationConnectionsSource.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "support/FakeSecretStore.h"
#include "support/LogCapture.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The store works with the other members through its services, so it is declared last and goes
// first when the rig is destroyed.
struct StoreRig {
    Defaults defaults {QString()};
    NotificationCenter center;
    FakeSecretStore secrets;
    IntegrationConnectionsSource published;
    int posts = 0;
    std::unique_ptr<IntegrationsStore> store;

    StoreRig()
    {
        // Connected before the store exists, so notices posted by start() are counted too. That is
        // why tests which compare counts take a baseline after open().
        QObject::connect(&center, &NotificationCenter::posted, [this](const Notification& n) {
            if (n.name == NotificationNames::zeltIntegrationsChanged)
                ++posts;
        });
    }
    IntegrationsStore& open()
    {
        store = std::make_unique<IntegrationsStore>(
            IntegrationsStore::Services {defaults, center, secrets, published, nullptr});
        // Starting is a step of its own: building the store must not touch the keyring yet.
        store->start();
        settle();
        return *store;
    }
    // The keyring work and the deferred posts.
    void settle()
    {
        // The keyring goes first because its answers are then handled in the event loop. The
        // second round of events serves what the first one posted.
        store->waitForKeyring();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

// Items are kept under the current service name. Those still under the legacy name are moved over
// by start().
const QString current = Keychain::service;
const QString legacy = Keychain::legacyService;

TEST(IntegrationsStore, AddTrimsAndNumbersDefaultNamesAndPersists)
{
    StoreRig rig;
    IntegrationsStore& store = rig.open();
    store.addConnection("stripe", std::nullopt, std::nullopt);
    // A blank name counts as none, so this one gets the default, and as the second of its provider
    // it becomes "Stripe 2".
    const IntegrationConnection second = store.addConnection("stripe", QString("   "), std::nullopt);
    const IntegrationConnection named = store.addConnection("reddit", QString("  Mine\n"), QString("  "));
    EXPECT_EQ(second.name, "Stripe 2");
    EXPECT_EQ(named.name, "Mine");
    EXPECT_EQ(named.extra, QString()); // kept, but empty
    EXPECT_TRUE(second.enabled);
    // The published list is up to date at once, with no settle() in between.
    EXPECT_EQ(rig.published.connections().size(), 3);

    StoreRig reopened;
    // Passes the raw stored bytes to a second rig, so the comparison covers the whole way through
    // encoding and decoding, ids included.
    reopened.defaults.setData(
        IntegrationsStore::connectionsKey, *rig.defaults.dataValue(IntegrationsStore::connectionsKey));
    EXPECT_EQ(reopened.open().connections(), store.connections());
}

TEST(IntegrationsStore, ChangesAreAnnouncedOnTheNextTurnOnePerChange)
{
    StoreRig rig;
    IntegrationsStore& store = rig.open();
    // start() may have posted already, so only the difference counts.
    const int before = rig.posts;
    const IntegrationConnection c = store.addConnection("vercel", std::nullopt, std::nullopt);
    store.markReady(c.id);
    EXPECT_EQ(rig.posts, before); // deferred
    rig.settle();
    // Two changes give two notices: the store does not merge them, although both waited for the
    // same turn.
    EXPECT_EQ(rig.posts, before + 2);
}

TEST(IntegrationsStore, ReadinessByProvider)
{
    StoreRig rig;
    IntegrationsStore& store = rig.open();
    struct Case {
        const char* provider;
        std::optional<QString> extra;
        bool ready;
    };
    // The first three providers need nothing beyond the ready flag. The others also need an extra
    // value that is not blank, and a space with a tab is blank. With the flag set, reddit is
    // therefore ready with "spez" but not with " \t".
    const Case cases[] = {
        {"vercel", std::nullopt, true}, {"stripe", std::nullopt, true}, {"openai", std::nullopt, true},
        {"reddit", QString(" \t"), false}, {"reddit", QString("spez"), true}, {"github", std::nullopt, false},
        {"github", QString("octocat"), true}, {"plausible", QString(""), false},
        {"plausible", QString("example.com"), true}, {"rss", QString("\n"), true}, // line breaks are not trimmed here
    };
    for (const Case& c : cases) {
        IntegrationConnection connection = store.addConnection(c.provider, std::nullopt, std::nullopt);
        // Set on the local copy, because addConnection() would trim the value and the cases with
        // white space would lose their point. isReady() judges the connection it is given, so the
        // store need not know this value.
        connection.extra = c.extra;
        // A good extra value is not enough on its own: before markReady() every case is unready.
        EXPECT_FALSE(store.isReady(connection)) << c.provider;
        store.markReady(connection.id);
        EXPECT_EQ(store.isReady(connection), c.ready) << c.provider;
    }
}

TEST(IntegrationsStore, SetSecretStoresTrimmedKeySetsFlagAndSwitchesOn)
{
    StoreRig rig;
    IntegrationsStore& store = rig.open();
    IntegrationConnection c = store.addConnection("stripe", std::nullopt, std::nullopt);
    // Switched off first, so the test can show that saving a key switches the connection on again.
    c.enabled = false;
    store.updateConnection(c);
    store.setSecret(QString("  sk_live_1\n"), c.id);
    rig.settle();
    // One save shows in three places that must agree: the keyring item, the ready flag, and the
    // copy in memory that secret() returns.
    EXPECT_EQ(rig.secrets.item(current, IntegrationsStore::account(c.id)), QString("sk_live_1"));
    EXPECT_TRUE(store.hasSecret(c.id));
    EXPECT_TRUE(store.connection(c.id)->enabled);
    EXPECT_EQ(store.secret(IntegrationsStore::account(c.id)), QString("sk_live_1"));

    // Blank: removed, not ready, still switched on.
    store.setSecret(QString(" \n"), c.id);
    rig.settle();
    EXPECT_FALSE(rig.secrets.item(current, IntegrationsStore::account(c.id)).has_value());
    EXPECT_FALSE(store.hasSecret(c.id));
    EXPECT_TRUE(store.connection(c.id)->enabled);
    EXPECT_FALSE(store.secret(IntegrationsStore::account(c.id)).has_value());
}

// Replacing a key stores the new one over the old in one step: at no point
// is the connection left without a secret.
TEST(IntegrationsStore, ReplacingAKeyNeverDeletesTheOldOneFirst)
{
    StoreRig rig;
    IntegrationsStore& store = rig.open();
    const IntegrationConnection c = store.addConnection("stripe", std::nullopt, std::nullopt);
    const QString account = IntegrationsStore::account(c.id);
    store.setSecret(QString("old"), c.id);
    rig.settle();
    // Cleared, so that only the calls made for the replacement are looked at.
    rig.secrets.log.clear();
    store.setSecret(QString("new"), c.id);
    rig.settle();
    ASSERT_FALSE(rig.secrets.log.isEmpty());
    // The fake logs each call as its action, service and account. The first call must be the
    // store, and the next check rules out a removal at any later point.
    EXPECT_EQ(rig.secrets.log.first(), "store " + current + " " + account);
    EXPECT_FALSE(rig.secrets.log.contains("remove " + current + " " + account));
    EXPECT_EQ(rig.secrets.item(current, account), QString("new"));
}

TEST(IntegrationsStore, ALockedKeyringIsReportedAndTheConnectionStaysNotReady)
{
    StoreRig rig;
    IntegrationsStore& store = rig.open();
    const IntegrationConnection c = store.addConnection("stripe", std::nullopt, std::nullopt);
    QString reported;
    QObject::connect(&store, &IntegrationsStore::secretFailed,
        [&reported](const QUuid&, const QString& message) { reported = message; });
    // Locked only after open(), so the start succeeds and the refusal belongs to the save alone.
    rig.secrets.locked = true;
    store.setSecret(QString("sk_live_1"), c.id);
    rig.settle();
    EXPECT_FALSE(reported.isEmpty());
    // The signal tells those who listen now; secretError() keeps the same text for a page that is
    // opened later.
    EXPECT_EQ(store.secretError(c.id), reported);
    EXPECT_FALSE(store.hasSecret(c.id));
    // The refused key must not stay in memory either, or fetches would use a key that is gone
    // after a restart.
    EXPECT_FALSE(store.secret(IntegrationsStore::account(c.id)).has_value());
    EXPECT_FALSE(rig.secrets.items.contains({current, IntegrationsStore::account(c.id)}));

    // A later key that the unlocked keyring takes clears the error.
    rig.secrets.locked = false;
    store.setSecret(QString("sk_live_1"), c.id);
    rig.settle();
    EXPECT_TRUE(store.secretError(c.id).isEmpty());
    EXPECT_TRUE(store.hasSecret(c.id));
}

TEST(IntegrationsStore, AFailedReplacementKeepsTheOldKeyAndFlag)
{
    StoreRig rig;
    IntegrationsStore& store = rig.open();
    const IntegrationConnection c = store.addConnection("stripe", std::nullopt, std::nullopt);
    store.setSecret(QString("old"), c.id);
    rig.settle();
    // Locked between the two saves, so a working key is already in place when the new one is
    // refused.
    rig.secrets.locked = true;
    store.setSecret(QString("new"), c.id);
    rig.settle();
    EXPECT_TRUE(store.hasSecret(c.id));
    // The copy in memory has to match the keyring. Had it switched to "new" already, this run and
    // the next would use different keys.
    EXPECT_EQ(store.secret(IntegrationsStore::account(c.id)), QString("old"));
    EXPECT_EQ(rig.secrets.item(current, IntegrationsStore::account(c.id)), QString("old"));
}

TEST(IntegrationsStore, DeleteRemovesTheSecretAndKeepsTheFlagKey)
{
    StoreRig rig;
    IntegrationsStore& store = rig.open();
    const IntegrationConnection c = store.addConnection("stripe", std::nullopt, std::nullopt);
    store.setSecret(QString("key"), c.id);
    rig.settle();
    store.deleteConnection(c.id);
    rig.settle();
    EXPECT_TRUE(store.connections().isEmpty());
    EXPECT_TRUE(rig.published.connections().isEmpty());
    EXPECT_FALSE(rig.secrets.item(current, IntegrationsStore::account(c.id)).has_value());
    // The entry stays in the defaults after a deletion. Connections of a retired provider are
    // treated differently: for them the entry goes as well.
    EXPECT_TRUE(rig.defaults.contains(IntegrationsStore::readyKey(c.id)));
}

TEST(IntegrationsStore, StartReadsReadySecretsIntoTheCacheAndMovesLegacyItems)
{
    StoreRig rig;
    // Two ready accounts that differ in where their key lies: the first under the current service,
    // the second still under the legacy one.
    IntegrationConnection stripe;
    stripe.provider = "stripe";
    stripe.name = "Stripe";
    IntegrationConnection old = stripe;
    // The copy took over the id, and both would share one keyring account without a new one.
    old.id = QUuid::createUuid();
    rig.defaults.setData(IntegrationsStore::connectionsKey, IntegrationConnectionJson::encodeList({stripe, old}));
    rig.defaults.setBool(IntegrationsStore::readyKey(stripe.id), true);
    rig.defaults.setBool(IntegrationsStore::readyKey(old.id), true);
    rig.secrets.items.insert({current, IntegrationsStore::account(stripe.id)}, "k1");
    rig.secrets.items.insert({legacy, IntegrationsStore::account(old.id)}, "k2");
    // An item that belongs to no connection and exists under both services. It shows that the move
    // takes in every legacy item, and that a current value wins over a legacy one, which is then
    // removed.
    rig.secrets.items.insert({legacy, "both"}, "legacy value");
    rig.secrets.items.insert({current, "both"}, "current value");

    IntegrationsStore& store = rig.open();
    EXPECT_EQ(store.secret(IntegrationsStore::account(stripe.id)), QString("k1"));
    EXPECT_EQ(store.secret(IntegrationsStore::account(old.id)), QString("k2"));
    // Moved, not copied: the key is now under the current service and gone from the legacy one.
    EXPECT_EQ(rig.secrets.item(current, IntegrationsStore::account(old.id)), QString("k2"));
    EXPECT_FALSE(rig.secrets.item(legacy, IntegrationsStore::account(old.id)).has_value());
    EXPECT_EQ(rig.secrets.item(current, "both"), QString("current value"));
    EXPECT_FALSE(rig.secrets.item(legacy, "both").has_value());
    EXPECT_EQ(rig.defaults.boolValue(IntegrationsStore::serviceMigratedKey), true);
    EXPECT_GE(rig.posts, 1); // a full pass follows once the keys are known
}

TEST(IntegrationsStore, AKeyringThatCannotBeAskedLeavesTheMoveForTheNextStart)
{
    StoreRig rig;
    rig.secrets.locked = true;
    rig.open();
    // The flag is set only once the move has been made. Setting it after a refusal would strand
    // the legacy items for good.
    EXPECT_FALSE(rig.defaults.contains(IntegrationsStore::serviceMigratedKey));
}

CustomAPIConfig customEndpoint(const char* name)
{
    CustomAPIConfig config;
    config.name = QString::fromLatin1(name);
    config.urlString = QStringLiteral("https://api.example.com/") + config.name;
    config.headers
        = {HTTPHeaderEntry {QUuid::createUuid(), QStringLiteral("Authorization"), QStringLiteral("Bearer s")}};
    return config;
}

// The names of the custom endpoints the keyring holds, in order; none when
// it holds no list.
std::optional<QStringList> storedEndpoints(const StoreRig& rig)
{
    // Looks into the fake directly and past its lock, so tests can check what is stored while the
    // store itself is refused.
    const std::optional<QString> text = rig.secrets.item(current, IntegrationsStore::customAccount);
    // No item and an empty list are different answers, and the tests must be able to tell them
    // apart.
    if (!text)
        return std::nullopt;
    QStringList names;
    for (const CustomAPIConfig& config : CustomAPIConfigJson::decodeList(text->toUtf8()))
        names << config.name;
    return names;
}

QStringList endpointNames(const QList<CustomAPIConfig>& list)
{
    QStringList result;
    for (const CustomAPIConfig& config : list)
        result << config.name;
    return result;
}

// Locked at start (or missing, or its prompt dismissed): the stored list is
// unknown, not empty. A save then must neither empty the keyring nor lose
// the new endpoint, and says that it failed.
TEST(IntegrationsStoreCustom, AnUnreadableStoredListIsNeverOverwritten)
{
    StoreRig rig;
    LogCapture log; // the refusals are logged
    // Plays an earlier run that saved one endpoint: the item in the keyring and the flag that
    // announces it.
    rig.secrets.items.insert({current, IntegrationsStore::customAccount},
        QString::fromUtf8(CustomAPIConfigJson::encodeList({customEndpoint("Signups")})));
    rig.defaults.setBool(IntegrationsStore::customExistsKey, true);
    rig.defaults.setBool(IntegrationsStore::serviceMigratedKey, true);
    rig.secrets.locked = true;
    IntegrationsStore& store = rig.open();
    // Empty here means only that nothing could be read.
    EXPECT_TRUE(store.customAPIs().isEmpty());

    // Kept in a variable because the later save must carry the same id.
    CustomAPIConfig revenue = customEndpoint("Revenue");
    store.upsertCustomAPI(revenue);
    rig.settle();
    EXPECT_EQ(storedEndpoints(rig), QStringList {"Signups"});
    EXPECT_EQ(rig.defaults.boolValue(IntegrationsStore::customExistsKey), true);
    EXPECT_EQ(endpointNames(store.customAPIs()), QStringList {"Revenue"}) << "kept for this run";

    // Unlocked: the next save keeps the stored endpoint, which shows again.
    rig.secrets.locked = false;
    // The same id under a new name replaces the unsaved entry. The result is therefore "Signups"
    // from the keyring followed by "Revenue 2", and no third entry named "Revenue".
    revenue.name = QStringLiteral("Revenue 2");
    store.upsertCustomAPI(revenue);
    rig.settle();
    EXPECT_EQ(storedEndpoints(rig), (QStringList {"Signups", "Revenue 2"}));
    EXPECT_EQ(endpointNames(store.customAPIs()), (QStringList {"Signups", "Revenue 2"}));
}

// Each write of the list says how it went, and why the stored list could
// not be read, so the editors can say so where the user saved.
TEST(IntegrationsStoreCustom, WritesAndUnreadableListsAreReported)
{
    StoreRig rig;
    LogCapture log; // the refusals are logged
    // The flag alone makes start() try to read the list, and the locked keyring then gives the
    // read error.
    rig.defaults.setBool(IntegrationsStore::customExistsKey, true);
    rig.defaults.setBool(IntegrationsStore::serviceMigratedKey, true);
    rig.secrets.locked = true;
    IntegrationsStore& store = rig.open();
    EXPECT_FALSE(store.customReadError().isEmpty());

    QList<std::pair<quint64, QString>> writes;
    QObject::connect(&store, &IntegrationsStore::customAPIsWritten, [&writes](quint64 write, const QString& error) {
        writes.append({write, error});
    });
    store.upsertCustomAPI(customEndpoint("Revenue"));
    // The number is known as soon as the change is made, before the keyring answers. An editor can
    // keep it and recognise the report on its own save among others.
    const quint64 refused = store.lastCustomWrite();
    rig.settle();
    rig.secrets.locked = false;
    store.upsertCustomAPI(customEndpoint("Signups"));
    rig.settle();
    // One report for each write, and no more. Asserted because first() and last() need a filled
    // list.
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(writes.first().first, refused);
    EXPECT_FALSE(writes.first().second.isEmpty());
    EXPECT_EQ(writes.last().first, store.lastCustomWrite());
    EXPECT_TRUE(writes.last().second.isEmpty());
    EXPECT_TRUE(store.customReadError().isEmpty()) << "read with the write that worked";
}

TEST(IntegrationsStoreCustom, ARefusedWriteLeavesTheKeyringAndItsFlagAsTheyWere)
{
    StoreRig rig;
    LogCapture log; // the refusals are logged
    IntegrationsStore& store = rig.open();
    // Kept in a variable for its id, which the deletion below needs.
    const CustomAPIConfig signups = customEndpoint("Signups");
    store.upsertCustomAPI(signups);
    rig.settle();
    ASSERT_EQ(storedEndpoints(rig), QStringList {"Signups"});

    QString error;
    QObject::connect(&store, &IntegrationsStore::customAPIsWritten, [&error](quint64, const QString& e) { error = e; });
    rig.secrets.locked = true;
    store.deleteCustomAPI(signups.id);
    rig.settle();
    EXPECT_FALSE(error.isEmpty());
    // The deletion holds in memory for this run although the keyring refused it.
    EXPECT_TRUE(store.customAPIs().isEmpty());
    // The next start still reads the list the keyring holds.
    EXPECT_EQ(rig.defaults.boolValue(IntegrationsStore::customExistsKey), true);
    rig.secrets.locked = false;
    EXPECT_EQ(storedEndpoints(rig), QStringList {"Signups"});

    // An endpoint added and deleted again while the stored list is still
    // unread stays deleted once the list is read back.
    StoreRig next;
    // A restart with the same keyring content and a locked keyring, so the stored list is still
    // unread after open().
    next.secrets.items = rig.secrets.items;
    next.defaults.setBool(IntegrationsStore::customExistsKey, true);
    next.defaults.setBool(IntegrationsStore::serviceMigratedKey, true);
    next.secrets.locked = true;
    IntegrationsStore& reopened = next.open();
    // Unlocked without another start, so the list is read back only as part of the next write.
    next.secrets.locked = false;
    const CustomAPIConfig added = customEndpoint("Added");
    reopened.upsertCustomAPI(added);
    // All three changes are made before settle(), while the stored list is unknown. Once it is
    // read, "Signups" comes from the keyring, "Added" has to stay deleted and "Last" is appended,
    // which gives the two names below.
    reopened.deleteCustomAPI(added.id);
    reopened.upsertCustomAPI(customEndpoint("Last"));
    next.settle();
    EXPECT_EQ(storedEndpoints(next), (QStringList {"Signups", "Last"}));
    EXPECT_EQ(endpointNames(reopened.customAPIs()), (QStringList {"Signups", "Last"}));
}

TEST(IntegrationsStore, RetiredConnectionsAreRemovedOnce)
{
    StoreRig rig;
    IntegrationConnection cursor;
    cursor.provider = "cursor";
    cursor.name = "Cursor";
    IntegrationConnection kept;
    kept.provider = "hackernews";
    kept.name = "HN";
    rig.defaults.setData(IntegrationsStore::connectionsKey, IntegrationConnectionJson::encodeList({cursor, kept}));
    // The retired account gets a flag and a key as well, so the test can show that list entry,
    // flag and keyring item all go.
    rig.defaults.setBool(IntegrationsStore::readyKey(cursor.id), true);
    rig.secrets.items.insert({current, IntegrationsStore::account(cursor.id)}, "x");
    IntegrationsStore& store = rig.open();
    EXPECT_EQ(store.connections(), QList<IntegrationConnection> {kept});
    EXPECT_FALSE(rig.defaults.contains(IntegrationsStore::readyKey(cursor.id)));
    EXPECT_FALSE(rig.secrets.item(current, IntegrationsStore::account(cursor.id)).has_value());
    // This marker is what keeps the removal from running again on later starts.
    EXPECT_EQ(rig.defaults.boolValue(IntegrationsStore::removedCursorKey), true);
}

TEST(IntegrationsStore, ADamagedStoredElementLeavesTheRestAndIsReported)
{
    StoreRig rig;
    // The second element has a text where a boolean belongs and is dropped by itself. The first
    // gives neither id nor enabled and is still accepted, so missing fields are no damage.
    rig.defaults.setData(IntegrationsStore::connectionsKey,
        R"([{"provider":"reddit","name":"R","extra":"spez"},{"provider":"stripe","enabled":"yes"}])");
    // Opened before the store, because the warning is logged while the list is decoded.
    LogCapture log;
    IntegrationsStore& store = rig.open();
    ASSERT_EQ(store.connections().size(), 1);
    EXPECT_EQ(store.connections().first().provider, "reddit");
    EXPECT_EQ(log.warnings().size(), 1);
}

TEST(IntegrationsStore, QuoteSwitchPersists)
{
    StoreRig rig;
    // With nothing stored the switch is on, so only switching it off needs to be remembered.
    EXPECT_TRUE(rig.open().quoteEnabled());
    rig.store->setQuoteEnabled(false);
    StoreRig reopened;
    reopened.defaults.setBool(
        IntegrationsStore::quoteEnabledKey, *rig.defaults.boolValue(IntegrationsStore::quoteEnabledKey));
    EXPECT_FALSE(reopened.open().quoteEnabled());
}

} // namespace

namespace {

// Registering the feature (as tests and tools that only draw the widgets
// do) must not reach the user's keyring.
TEST(IntegrationsStore, NoKeyringCallBeforeStart)
{
    StoreRig rig;
    IntegrationConnection stripe;
    stripe.provider = "stripe";
    stripe.name = "Stripe";
    rig.defaults.setData(IntegrationsStore::connectionsKey, IntegrationConnectionJson::encodeList({stripe}));
    // A connection marked ready is one whose key start() would read, so the empty log below is not
    // simply due to a lack of work.
    rig.defaults.setBool(IntegrationsStore::readyKey(stripe.id), true);
    // Built directly, because open() would also call start().
    IntegrationsStore store({rig.defaults, rig.center, rig.secrets, rig.published, nullptr});
    // Waits for queued work, so a call made in the background would be in the log by now.
    store.waitForKeyring();
    EXPECT_TRUE(rig.secrets.log.isEmpty());
}

} // namespace

TEST(IntegrationsStoreLegacy, MovesTheEarlierLayoutOnceAndKeepsKeysTheKeyringRefuses)
{
    StoreRig rig;
    // The earlier layout kept single values for each provider in place of a list of connections,
    // so it allowed one account each.
    rig.defaults.setBool(QStringLiteral("zelt.integrations.stripe.configured"), true);
    rig.defaults.setBool(QStringLiteral("zelt.integrations.stripe.enabled"), true);
    // The leading space must survive: the move takes old values as they are, whereas
    // addConnection() would trim them.
    rig.defaults.setString(QStringLiteral("zelt.integrations.github.username"), QStringLiteral(" octo"));
    rig.defaults.setBool(QStringLiteral("zelt.integrations.github.hasToken"), true);
    // Marked as configured, but with no key in the keyring, so the connection is carried over
    // without becoming ready.
    rig.defaults.setBool(QStringLiteral("zelt.integrations.plausible.configured"), true);
    rig.defaults.setString(QStringLiteral("zelt.integrations.plausible.extra"), QStringLiteral("a.com"));
    rig.defaults.setBool(QStringLiteral("zelt.integrations.hackernews.configured"), true);
    const QString service = QStringLiteral("com.kivo.integrations");
    // The earlier layout used the provider's name as the keyring account. The service stays the
    // same, and only the account changes to one derived from the new connection's id.
    rig.secrets.items.insert({service, QStringLiteral("stripe")}, QStringLiteral("sk_old"));
    rig.secrets.items.insert({service, QStringLiteral("github")}, QStringLiteral("ghp_old"));
    IntegrationsStore& store = rig.open();

    const QList<IntegrationConnection> connections = store.connections();
    QStringList providers;
    for (const IntegrationConnection& c : connections)
        providers << c.provider;
    // The order matters for the rest of the test, which picks the connections by index.
    EXPECT_EQ(providers, (QStringList {"stripe", "github", "plausible", "hackernews"}));
    EXPECT_EQ(connections[1].extra, QStringLiteral(" octo"));
    EXPECT_EQ(connections[2].extra, QStringLiteral("a.com"));
    EXPECT_TRUE(rig.defaults.boolValue(IntegrationsStore::legacyMigratedKey).value_or(false));
    // Moved keys make their connections ready; no key, no readiness.
    EXPECT_EQ(
        rig.secrets.items.value({service, IntegrationsStore::account(connections[0].id)}), QStringLiteral("sk_old"));
    EXPECT_FALSE(rig.secrets.items.contains({service, QStringLiteral("stripe")}));
    EXPECT_TRUE(store.hasSecret(connections[0].id));
    EXPECT_TRUE(store.hasSecret(connections[1].id));
    EXPECT_FALSE(store.hasSecret(connections[2].id));
    EXPECT_FALSE(store.hasSecret(connections[3].id));

    // Once only.
    StoreRig again;
    // The flag alone decides: the old setting is still there and is ignored.
    again.defaults.setBool(IntegrationsStore::legacyMigratedKey, true);
    again.defaults.setBool(QStringLiteral("zelt.integrations.stripe.configured"), true);
    EXPECT_TRUE(again.open().connections().isEmpty());
}

TEST(IntegrationsStoreLegacy, ALockedKeyringLosesNoKey)
{
    StoreRig rig;
    rig.defaults.setBool(QStringLiteral("zelt.integrations.stripe.configured"), true);
    const QString service = QStringLiteral("com.kivo.integrations");
    rig.secrets.items.insert({service, QStringLiteral("stripe")}, QStringLiteral("sk_old"));
    // Locked before open(), so the settings can be moved but the key cannot.
    rig.secrets.locked = true;
    LogCapture log;
    IntegrationsStore& store = rig.open();
    ASSERT_EQ(store.connections().size(), 1);
    // The connection exists but is not ready, because its key could not be brought along.
    EXPECT_FALSE(store.hasSecret(store.connections().first().id));
    rig.secrets.locked = false;
    // The old item is still in its old place, so the key has not been lost to the failed move.
    EXPECT_EQ(rig.secrets.items.value({service, QStringLiteral("stripe")}), QStringLiteral("sk_old"));
}
