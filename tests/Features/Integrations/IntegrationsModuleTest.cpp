/*
 * Runs the integrations module against local fixture servers and checks what reaches the app state
 * and which requests each service received. The rig registers the module but does not start it, so
 * a test first sets replies, connections and widget placements and then calls start(). After that,
 * passes are brought on by changes or by advancing the rig's clock, and their results arrive
 * later, so the tests wait for the state to change before they check it. Keys go through a fake
 * secret store.
 */
#include "Features/Integrations/IntegrationsModule.h"
#include "Features/Integrations/ConnectionEditor.h"
#include "Features/Integrations/IntegrationProviders.h"
#include "Features/Integrations/IntegrationsStore.h"
#include "ProviderFixture.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "support/FakeSecretStore.h"
#include "support/FeatureRig.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Json = HttpFixtureServer;

// The module over a whole feature context, with every service pointed at
// its own fixture server.
struct ModuleRig {
    // The order of these members matters: module is built from the three above it, so it has to be
    // constructed last and destroyed first.
    FeatureRig rig;
    ProviderFixture fixture;
    FakeSecretStore secrets;
    IntegrationsModule module {rig.state, IntegrationsModule::Services {secrets, fixture.endpoints, {}, {}}};

    // Registers without starting, which leaves room to add connections before the first pass. The
    // quote reply is set here because the quote needs no connection, so a pass in any of these
    // tests may ask for it.
    ModuleRig()
    {
        module.registerWith(rig.context);
        fixture.on(ServiceEndpoints::zenquotes, "/random", Json::json(R"([{"q":"Keep going.","a":"Someone"}])"));
    }
    // The destructor body runs before the members are destroyed, so the module stops while its
    // state, servers and secrets still exist.
    ~ModuleRig() { module.stop(); }

    IntegrationsStore& store() { return *module.store(); }

    // How often a service was asked for a path, once the requests that
    // would follow what happened so far have had a moment to arrive.
    int asked(const QString& service, const QString& path)
    {
        // Keyring work that is still pending can bring a pass of its own, so it is finished before
        // the first count.
        store().waitForKeyring();
        // Counts afresh on each call and compares the whole path: "/users/octo" does not count a
        // request for "/users/octo/repos".
        const auto count = [&] {
            int n = 0;
            for (const HttpFixtureServer::Recorded& request : fixture.server(service).requests())
                n += request.path == path ? 1 : 0;
            return n;
        };
        const int now = count();
        // The result is ignored on purpose. Running into the timeout is the good case; a surplus
        // request ends the wait early and shows in the count returned below.
        waitUntil([&] { return count() > now; }, 400);
        return count();
    }

    // A connection with its key stored and ready.
    QUuid connect(const QString& provider, const std::optional<QString>& extra, const std::optional<QString>& key)
    {
        const IntegrationConnection connection = store().addConnection(provider, std::nullopt, extra);
        if (key) {
            bool saved = false;
            // Connected before setSecret() so the signal cannot be missed, and disconnected
            // afterwards because the lambda refers to a local variable.
            const auto watch
                = QObject::connect(&store(), &IntegrationsStore::secretSaved, [&saved](const QUuid&) { saved = true; });
            store().setSecret(key, connection.id);
            EXPECT_TRUE(waitUntil([&saved] { return saved; }));
            QObject::disconnect(watch);
        } else {
            // Without a key no save will set the ready flag, so it is set by hand.
            store().markReady(connection.id);
        }
        return connection.id;
    }
};

} // namespace

TEST(IntegrationsModuleTest, QuoteShowsWithoutAnyConnection)
{
    ModuleRig r;
    r.module.start();
    // Asserted, not expected, because the next line dereferences the optional.
    ASSERT_TRUE(waitUntil([&] { return r.rig.state.quote().has_value(); }));
    EXPECT_EQ(r.rig.state.quote()->text, QStringLiteral("Keep going."));

    // Switched off with the widget hidden: the next pass clears it.
    r.rig.prefs.set(WidgetKind::quote, WidgetPlacement::off);
    // The clock is not advanced here: the changes themselves bring the pass that clears the quote.
    r.store().setQuoteEnabled(false);
    EXPECT_TRUE(waitUntil([&] { return !r.rig.state.quote().has_value(); }));
}

TEST(IntegrationsModuleTest, PassesRunAtStartOnChangesAndOnTheTimer)
{
    ModuleRig r;
    r.fixture.on(ServiceEndpoints::hackernews, "/v0/user/pg.json", Json::json(R"({"id":"pg","karma":5})"));
    // Connected before start(), so the very first pass already finds the account.
    const QUuid id = r.connect(QStringLiteral("hackernews"), QStringLiteral("pg"), std::nullopt);
    r.module.start();
    ASSERT_TRUE(waitUntil([&] { return !r.rig.state.simpleStats().isEmpty(); }));
    const SimpleIntegrationStats stats = r.rig.state.simpleStats().first();
    EXPECT_EQ(stats.id, id);
    EXPECT_EQ(stats.label, QStringLiteral("Hacker News"));
    EXPECT_EQ(stats.chips.value(0).text, QStringLiteral("5 karma"));

    // A change of the connections brings a new pass.
    const int before = r.fixture.server(ServiceEndpoints::hackernews).requestCount();
    // The stored connection is copied, changed and handed back whole; its unchanged id tells the
    // store which one to replace.
    IntegrationConnection renamed = *r.store().connection(id);
    renamed.name = QStringLiteral("My HN");
    r.store().updateConnection(renamed);
    // value(0) gives a default object while the list is empty, so this can be polled at any
    // moment.
    ASSERT_TRUE(waitUntil([&] { return r.rig.state.simpleStats().value(0).label == QStringLiteral("My HN"); }));
    EXPECT_GT(r.fixture.server(ServiceEndpoints::hackernews).requestCount(), before);

    // Every 600 s.
    const int settled = r.fixture.server(ServiceEndpoints::hackernews).requestCount();
    r.rig.clock.advance(600s);
    EXPECT_TRUE(waitUntil([&] { return r.fixture.server(ServiceEndpoints::hackernews).requestCount() > settled; }));
}

TEST(IntegrationsModuleTest, DailyContentOnlyWhilePlacedOnTheSlowTick)
{
    ModuleRig r;
    // The path carries a month and a day, so this reply is served only if the rig's date matches
    // it.
    r.fixture.on(ServiceEndpoints::onThisDay, "/3/4/events.json",
        Json::json(R"({"events":[{"year":"1493","description":"Columbus returns."}]})"));
    r.fixture.on(ServiceEndpoints::issPosition, "/satellites/25544",
        Json::json(R"({"latitude":10,"longitude":20,"altitude":410})"));
    // Set explicitly and before start(), so the zero counts below do not depend on the default
    // placements.
    r.rig.prefs.set(WidgetKind::onThisDay, WidgetPlacement::off);
    r.rig.prefs.set(WidgetKind::iss, WidgetPlacement::off);
    r.module.start();
    // The quote is the sign that the first pass has run. Zero requests would mean nothing if they
    // were counted before it.
    waitUntil([&] { return r.rig.state.quote().has_value(); });
    EXPECT_EQ(r.fixture.server(ServiceEndpoints::onThisDay).requestCount(), 0);
    EXPECT_EQ(r.fixture.server(ServiceEndpoints::issPosition).requestCount(), 0);

    // Two different placements, to show that both count as placed.
    r.rig.prefs.set(WidgetKind::onThisDay, WidgetPlacement::always);
    r.rig.prefs.set(WidgetKind::iss, WidgetPlacement::notch);
    // Far less than the 600 s of the timer for full passes, so the content has to come from the
    // shorter tick.
    r.rig.clock.advance(45s);
    ASSERT_TRUE(waitUntil([&] { return r.rig.state.onThisDay().has_value() && r.rig.state.iss().has_value(); }));
    EXPECT_EQ(r.rig.state.onThisDay()->year, QStringLiteral("1493"));
    EXPECT_EQ(r.rig.state.iss()->altitudeKm, 410);
}

TEST(IntegrationsModuleTest, EachKeyReachesOnlyItsOwnHost)
{
    ModuleRig r;
    // extra is the second input that some providers need besides their key; the others leave it
    // unset.
    struct Keyed {
        QString provider;
        QString service;
        std::optional<QString> extra;
    };
    const QList<Keyed> keyed {
        {"stripe", ServiceEndpoints::stripe, std::nullopt},
        {"github", ServiceEndpoints::github, QStringLiteral("octo")},
        {"chartmogul", ServiceEndpoints::chartmogul, std::nullopt},
        {"lemonsqueezy", ServiceEndpoints::lemonsqueezy, std::nullopt},
        {"dodo", ServiceEndpoints::dodo, std::nullopt},
        {"plausible", ServiceEndpoints::plausible, QStringLiteral("a.com")},
        {"trustmrr", ServiceEndpoints::trustmrr, QStringLiteral("acme")},
        {"ahrefs", ServiceEndpoints::ahrefs, QStringLiteral("a.com")},
        {"vercel", ServiceEndpoints::vercel, std::nullopt},
        {"netlify", ServiceEndpoints::netlify, std::nullopt},
        {"gumroad", ServiceEndpoints::gumroad, std::nullopt},
        {"polar", ServiceEndpoints::polar, std::nullopt},
    };
    QHash<QString, QString> keyOf;
    for (const Keyed& k : keyed) {
        // The key contains the name of its service, so a failure message shows at once whose key
        // went where.
        const QString key = QStringLiteral("key-of-") + k.service;
        keyOf.insert(k.service, key);
        r.connect(k.provider, k.extra, key);
    }
    // Accounts without a key are connected too, so that their servers are also searched for keys
    // that belong elsewhere.
    for (const char* keyless : {"coingecko", "hackernews", "reddit", "producthunt", "bluesky", "currency"})
        r.connect(QString::fromLatin1(keyless), QStringLiteral("x"), std::nullopt);
    r.rig.prefs.set(WidgetKind::onThisDay, WidgetPlacement::always);
    r.rig.prefs.set(WidgetKind::iss, WidgetPlacement::always);
    r.module.start();
    // Waits until every connection has a result, so the recorded traffic is complete enough to
    // judge. The twelve keyed and six keyless accounts make 18, spread over the lists as 1 + 1 + 3
    // + 1 + 12. The long timeout allows for that many requests.
    ASSERT_TRUE(waitUntil(
        [&] {
            return r.rig.state.stripeStats().size() == 1 && r.rig.state.githubStats().size() == 1
                && r.rig.state.revenueStats().size() == 3 && r.rig.state.analyticsStats().size() == 1
                && r.rig.state.simpleStats().size() == 12;
        },
        20000));

    for (const auto& [service, server] : r.fixture.servers) {
        for (const HttpFixtureServer::Recorded& request : server->requests()) {
            // The target includes the query string, so a key sent as a parameter is found as well
            // as one in a header.
            const QByteArray everything
                = request.target + request.headers.value("authorization") + request.headers.value("x-api-key");
            for (auto it = keyOf.begin(); it != keyOf.end(); ++it) {
                // A server may see its own key. Keyless services have no entry in keyOf, so all
                // twelve keys are checked against them.
                if (it.key() == service)
                    continue;
                EXPECT_FALSE(everything.contains(it.value().toUtf8()))
                    << qPrintable(it.value()) << " reached " << qPrintable(service);
            }
        }
    }
    // And every keyed provider did use its own.
    for (const Keyed& k : keyed) {
        // Without this second half the test would also pass if no key had been sent at all.
        bool used = false;
        // Basic authentication hides the key in Base64 of "key:", that is, the key as user name
        // with an empty password, so a plain text search misses it and the encoded form is
        // compared separately.
        for (const auto& request : r.fixture.server(k.service).requests())
            used = used
                || (request.target + request.headers.value("authorization")).contains(keyOf.value(k.service).toUtf8())
                || request.headers.value("authorization")
                    == "Basic " + (keyOf.value(k.service) + ":").toUtf8().toBase64();
        EXPECT_TRUE(used) << qPrintable(k.provider);
    }
}

// One change, one request to each service: the start (with a key to read
// from the keyring first) asks for the quote once, and saving an account in
// its editor asks its service once, not once per change notice.
TEST(IntegrationsModuleTest, EachServiceIsAskedOncePerChange)
{
    ModuleRig r;
    r.fixture.on(ServiceEndpoints::github, "/users/octo", Json::json(R"({"followers":5,"public_repos":1})"));
    r.fixture.on(ServiceEndpoints::github, "/users/octo/repos", Json::json("[]"));
    r.fixture.on(ServiceEndpoints::github, "/search/issues", Json::json(R"({"total_count":0})"));
    // This account is not changed again. Its request count shows how many passes have run.
    r.connect(QStringLiteral("vercel"), std::nullopt, QStringLiteral("tok"));
    r.module.start();
    ASSERT_TRUE(waitUntil([&] { return r.rig.state.quote().has_value(); }));
    EXPECT_EQ(r.asked(ServiceEndpoints::zenquotes, "/random"), 1);
    EXPECT_EQ(r.asked(ServiceEndpoints::vercel, "/v6/deployments"), 1);

    // Added without a user name, so the account is not ready and there is nothing to ask GitHub
    // until the editor saves one.
    const IntegrationConnection github = r.store().addConnection(QStringLiteral("github"), std::nullopt, std::nullopt);
    ConnectionEditor editor(r.store(), r.rig.state, r.rig.prefs, github, {}, [] {});
    editor.extraField()->setText(QStringLiteral("octo"));
    editor.save();
    ASSERT_TRUE(waitUntil([&] { return !r.rig.state.githubStats().isEmpty(); }));
    EXPECT_EQ(r.asked(ServiceEndpoints::github, "/users/octo"), 1);
    // The new pass asks every ready account again, which takes this count from 1 to 2. Had adding
    // and saving each brought a pass, it would be 3.
    EXPECT_EQ(r.asked(ServiceEndpoints::vercel, "/v6/deployments"), 2) << "one pass for the one change";
    EXPECT_EQ(r.asked(ServiceEndpoints::zenquotes, "/random"), 1) << "a quote a day";

    // Saved again unchanged: nothing new to ask.
    editor.save();
    // asked() waits a moment for a late request, so an unchanged count means that the second save
    // brought none.
    EXPECT_EQ(r.asked(ServiceEndpoints::github, "/users/octo"), 1);
}
