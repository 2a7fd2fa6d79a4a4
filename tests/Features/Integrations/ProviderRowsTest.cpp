/*
 * Table-driven checks over the rows that ProviderRows::all() returns. Ids, kinds, endpoints and
 * fields are compared with the catalogue and the endpoint list, a key is saved through an editor
 * to see where it ends up, and each row's fetcher runs against local servers loaded with a
 * recorded answer. The answer table is keyed by row id, so a row without an entry stops the last
 * test. Fetchers belong to families with different record types, which outcomeOf reduces to an
 * error and an updated flag so that one loop can judge them all.
 */
#include "Features/Integrations/ProviderRows.h"
#include "Catalogue/WidgetKind.h"
#include "Catalogue/WidgetKindInfo.h"
#include "PaneRig.h"
#include "ProviderFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSet>
#include <gtest/gtest.h>

// Walks every provider row: a row that names a kind, an endpoint or a
// family wrongly, keeps a secret out of the keyring, or cannot read its own
// recorded answer fails here before anything draws it.

namespace {

// One recorded answer per provider, enough for a record with figures. Each
// path is served by every service's server, so a provider that reads two
// hosts (a rate table, a second page) finds both. A new provider adds its
// entry here.
struct Recorded {
    // Becomes request.extra. The address is filled in by the test, since it is only known once a
    // fixture exists.
    QString extra; // "{base}" stands for a fixture server's address
    // A body that opens with neither '{' nor '[' is served as text/html, as happens for the
    // reddit, producthunt and rss entries.
    QList<std::pair<QString, QByteArray>> answers; // path, JSON body (or page)
};

const QHash<QString, Recorded>& recorded()
{
    // Built on the first call and shared afterwards, so the reference handed out stays valid for
    // the whole run.
    static const QHash<QString, Recorded> table {
        {"stripe",
            {"",
                {{"/v1/balance", R"({"available":[{"amount":1000,"currency":"usd"}]})"},
                    {"/v1/account", R"({"settings":{"dashboard":{"timezone":"Europe/Berlin"}}})"},
                    {"/latest/USD", R"({"rates":{"EUR":0.9}})"},
                    {"/v1/balance_transactions", R"({"data":[{"id":"t","type":"charge","amount":100}]})"},
                    {"/v1/customers", R"({"data":[{"id":"c"}]})"},
                    {"/v1/subscriptions",
                        R"({"data":[{"id":"s","items":{"data":[{"price":{"unit_amount":900,"recurring":{"interval":"month"}}}]}}]})"}}}},
        {"github",
            {"octo",
                {{"/user", R"({"login":"octo","followers":4,"public_repos":2})"},
                    {"/user/repos", R"([{"stargazers_count":3}])"}, {"/search/issues", R"({"total_count":1})"}}}},
        {"chartmogul", {"", {{"/v1/metrics/all", R"({"entries":[{"mrr":100,"arr":1200,"customers":2}]})"}}}},
        {"lemonsqueezy",
            {"",
                {{"/v1/stores", R"({"data":[{"attributes":{"total_revenue":100,"currency":"USD"}}]})"},
                    {"/v1/subscriptions", R"({"data":[],"meta":{"page":{"total":3}}})"}}}},
        {"dodo",
            {"",
                {{"/subscriptions", R"({"items":[{"recurring_pre_tax_amount":100}]})"},
                    {"/payments", R"({"items":[{"total_amount":100,"customer_id":"c"}]})"}}}},
        {"plausible",
            {"a.com", {{"/v1/stats/aggregate", R"({"results":{"visitors":{"value":1},"pageviews":{"value":2}}})"}}}},
        {"trustmrr", {"acme", {{"/v1/startups/acme", R"({"data":{"name":"Acme","rank":3}})"}}}},
        {"ahrefs", {"a.com", {{"/public/domain-rating-free", R"({"domain_rating":{"domain_rating":50}})"}}}},
        {"coingecko", {"bitcoin", {{"/v3/simple/price", R"({"bitcoin":{"usd":2,"usd_24h_change":1}})"}}}},
        {"hackernews", {"pg", {{"/v0/user/pg.json", R"({"id":"pg","karma":5})"}}}},
        {"reddit", {"pg", {{"/user/pg/", R"(<span class="karma">5</span> 3 followers)"}}}},
        {"producthunt", {"pg", {{"/@pg", R"("followersCount": 4)"}}}},
        {"bluesky", {"pg.example", {{"/xrpc/app.bsky.actor.getProfile", R"({"did":"d","followersCount":4})"}}}},
        {"currency", {"USD/INR", {{"/v2/rate/USD/INR", R"({"rate":83})"}}}},
        {"rss",
            {"{base}/feed",
                {{"/feed", "<rss><channel><title>F</title><item><title>I</title></item></channel></rss>"}}}},
        {"vercel", {"", {{"/v6/deployments", R"({"deployments":[{"name":"a","state":"READY"}]})"}}}},
        {"netlify", {"", {{"/v1/sites", R"([{"name":"a"}])"}}}},
        {"gumroad", {"", {{"/v2/sales", R"({"success":true,"sales":[]})"}}}},
        {"polar", {"", {{"/v1/metrics/", R"({"items":[{"mrr":100}]})"}}}},
    };
    return table;
}

// The whole of what the defaults hold, as text.
QByteArray storedText(const Defaults& defaults)
{
    QJsonArray all;
    // Key names go in beside their values, so a secret is found whether it was stored as a value
    // or as part of a key.
    for (const QString& key : defaults.keys())
        all.append(QJsonArray {key, QJsonValue::fromVariant(defaults.object(key))});
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
}

// What a fetch answered, whatever its family.
struct Outcome {
    std::optional<QString> error;
    bool updated = false;
};

// Works for any record type that has the optional members error and updated. Record is deduced
// from the fetch function that std::visit passes in, and await returns the record given to done.
template <typename Record>
Outcome outcomeOf(
    ProviderFixture& fixture, const ProviderDescriptor::Fetch<Record>& fetch, const ProviderRequest& request)
{
    const Record record = fixture.await<Record>([&](auto done) { fetch(request, done); });
    return {record.error, record.updated.has_value()};
}

} // namespace

TEST(ProviderRows, EveryRowNamesKindsEndpointsAndFieldsThatExist)
{
    const QStringList services = ServiceEndpoints().services();
    ProviderFixture fixture;
    QSet<QString> ids;
    for (const ProviderDescriptor& row : ProviderRows::all()) {
        SCOPED_TRACE(row.id.toStdString());
        EXPECT_FALSE(ids.contains(row.id)) << "one row per provider";
        ids.insert(row.id);
        EXPECT_FALSE(row.title.isEmpty());
        // Compares addresses, not contents: find() has to return the very element of all(), so
        // all() must hand out one lasting list and not a fresh copy per call.
        EXPECT_EQ(ProviderRows::find(row.id), &row);
        // A feed reads the address its user typed; every other provider
        // reads a service the endpoint file can point elsewhere.
        if (!row.itemCount) {
            EXPECT_TRUE(services.contains(row.endpoint)) << row.endpoint.toStdString();
        }

        EXPECT_FALSE(row.cardKinds.isEmpty());
        for (const QString& kind : row.cardKinds) {
            EXPECT_TRUE(WidgetKinds::fromRawValue(kind)) << kind.toStdString();
            // If two rows listed the same kind, feeding() could return only one of them and the
            // other row would fail here.
            EXPECT_EQ(ProviderRows::feeding(kind), &row) << "one provider per kind";
        }
        // A hint kind is optional, but one that is set must be among the kinds this row feeds.
        if (!row.hintKind.isEmpty()) {
            EXPECT_TRUE(row.cardKinds.contains(row.hintKind));
        }
        // Cards draw simple records only.
        if (row.card != ProviderDescriptor::Card::none) {
            EXPECT_EQ(row.family, ProviderFamily::simple);
        }

        int keys = 0;
        int extras = 0;
        for (const ProviderDescriptor::Field& field : row.fields) {
            // Roles are split into key and everything else, so a new role would count as an extra
            // and share its limit of one below.
            const bool key = field.role == ProviderDescriptor::Field::Role::key;
            (key ? keys : extras) += 1;
            EXPECT_EQ(field.secret, key) << "the key, and only the key, is secret";
            EXPECT_FALSE(field.placeholder.isEmpty());
        }
        // A row may have neither field, but not two of a sort: the row and its editor each expose
        // a single keyField() and a single extraField().
        EXPECT_LE(keys, 1);
        EXPECT_LE(extras, 1);
        // Both links are optional. A missing extraHelp stands in as an empty URL, which the loop
        // skips.
        for (const QUrl& help : {row.keyHelp, row.extraHelp ? row.extraHelp->url : QUrl()}) {
            if (!help.isEmpty()) {
                EXPECT_EQ(help.scheme(), QStringLiteral("https"));
            }
        }

        // Asserted because the next line calls it; calling an empty fetcher would end the run
        // instead of failing the test.
        ASSERT_NE(row.fetcher, nullptr);
        // The position of a fetch type in the variant must equal the number of its ProviderFamily
        // value, so the two lists have to be reordered together. Nothing is fetched here; only the
        // variant's index is read.
        EXPECT_EQ(row.fetcher(fixture.environment).index(), std::size_t(row.family)) << "fetch of its own family";
    }
}

// The catalogue lays a kind out as a summary card exactly when a provider
// row draws that kind's records as cards.
TEST(ProviderRows, CardKindsAgreeWithTheCatalogue)
{
    for (const WidgetKindInfo& info : WidgetKindInfo::all()) {
        const QString raw = WidgetKinds::rawValue(info.kind);
        const ProviderDescriptor* row = ProviderRows::feeding(raw);
        // A kind that no provider feeds gives a null row and counts as not drawn as a card, so its
        // card trait must be off.
        const bool drawnAsCard = row && row->card != ProviderDescriptor::Card::none;
        EXPECT_EQ(info.traits.card, drawnAsCard) << raw.toStdString();
    }
}

// Whatever the editor is given as a key lands in the keyring under the
// connection's account and nowhere in the stored settings.
TEST(ProviderRows, SecretFieldsGoToTheKeyringAndNeverToTheSettings)
{
    // Counts the rows that have a key, so that the test cannot pass by skipping every row.
    int walked = 0;
    for (const ProviderDescriptor& row : ProviderRows::all()) {
        if (!row.keyField())
            continue;
        SCOPED_TRACE(row.id.toStdString());
        ++walked;
        // A new rig for each row keeps one row's connection and secret out of the checks for the
        // next.
        PaneRig rig;
        auto editor = rig.editor(row.id);
        ASSERT_NE(editor->keyField(), nullptr);
        if (row.extraField()) {
            ASSERT_NE(editor->extraField(), nullptr);
            editor->extraField()->setText(QStringLiteral("input"));
        }
        // The prefix matters: a row id alone may well occur in the settings, while "s3cret-stripe"
        // can only come from the key field.
        const QString secret = QStringLiteral("s3cret-") + row.id;
        editor->keyField()->setText(secret);
        ASSERT_TRUE(editor->canSave());
        editor->save();
        rig.settle();
        // The account name is derived from the saved connection's id, so the connection has to be
        // looked up first. value(0) gives a default connection when none was saved, rather than
        // reading out of range.
        const QString account = IntegrationsStore::account(rig.store.connectionsFor(row.id).value(0).id);
        EXPECT_EQ(rig.secrets.item(QStringLiteral("com.kivo.integrations"), account), secret);
        EXPECT_FALSE(storedText(rig.defaults).contains(secret.toUtf8()));
        EXPECT_FALSE(storedText(rig.defaults).isEmpty()) << "the connection itself was stored";
    }
    EXPECT_GT(walked, 0);
}

TEST(ProviderRows, EveryRowReadsItsRecordedAnswer)
{
    for (const ProviderDescriptor& row : ProviderRows::all()) {
        SCOPED_TRACE(row.id.toStdString());
        ASSERT_TRUE(recorded().contains(row.id)) << "every row has its recorded answer";
        // value() returns a copy; binding it to a const reference keeps it alive until the end of
        // this round.
        const Recorded& answer = recorded().value(row.id);
        ProviderFixture fixture;
        for (const auto& [path, body] : answer.answers) {
            HttpFixtureServer::Answer reply = HttpFixtureServer::json(body);
            if (!body.startsWith('{') && !body.startsWith('['))
                reply.headers = {{"Content-Type", "text/html"}};
            // Register before fetching: the loop gives every server all paths of this row, so it
            // does not matter which host the provider turns to.
            for (const auto& [name, server] : fixture.servers)
                server->on("GET", path, reply);
        }
        ProviderRequest request;
        request.provider = row.id;
        request.key = QStringLiteral("key");
        request.extra = answer.extra;
        // Any server will do, as all of them serve the same paths. The trailing slash is stripped
        // so that "{base}/feed" does not become "//feed", a path with no answer registered.
        request.extra.replace(
            QStringLiteral("{base}"), fixture.servers.begin()->second->baseUrl().toString(QUrl::StripTrailingSlash));
        // Kept in a local because std::visit then picks the alternative of this row's family, and
        // outcomeOf is instantiated for each family's record type.
        const ProviderDescriptor::Fetcher fetcher = row.fetcher(fixture.environment);
        const Outcome outcome
            = std::visit([&](const auto& fetch) { return outcomeOf(fixture, fetch, request); }, fetcher);
        // Compared as text so that a failure prints the provider's own message.
        EXPECT_EQ(outcome.error.value_or(QString()).toStdString(), "");
        EXPECT_TRUE(outcome.updated);
    }
}
