/*
 * Exercises the custom endpoint code from a pasted curl command to a formatted value. Curl import,
 * path lookup, formatting, flattening and storage decoding are called directly with literal input.
 * The fetch tests start local HTTP servers, build a service on the fixture's endpoint table and
 * wait for its callback through fixture.await. Lookup and formatting meet in the fetch tests,
 * where a configuration's paths are applied to a served JSON body and come back as text. The
 * header tests instead read what the local servers recorded.
 */
#include "Features/Integrations/CustomAPIService.h"
#include "Features/Integrations/CustomAPIConfigJson.h"
#include "ProviderFixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Bare scalars such as 42 are parsed here as well as objects, so the helper returns a value, not a
// document. Input the parser rejects becomes Undefined, which stays distinct from a JSON null.
QJsonValue parse(const QByteArray& json)
{
    return ProviderHTTP::parseJson(json).value_or(QJsonValue(QJsonValue::Undefined));
}

} // namespace

// Each row pairs one pasted command with the URL and headers expected from it. To cover another
// quoting case, add a row; the loop below needs no change.
TEST(CurlImport, OddQuotingTable)
{
    struct Row {
        const char* command;
        // No URL here means the whole import is expected to fail. The headers column of such a row
        // is then never compared.
        std::optional<QString> url;
        QStringList headers; // "name=value"
    };
    // Single quotes keep a backslash, so 'A: x\y' stays x\y, while inside double quotes \" becomes
    // a quote and \z loses its backslash. A header splits at its first colon, which keeps "Bearer
    // a:b:c" whole. Entries without a colon, a name or a value are left out without failing the
    // import. Options such as -X, -u and -o take the next word with them, so that word is not
    // mistaken for the URL. The glued forms -H"A: 1" and --header=B:2 add no header.
    const Row rows[] = {
        {R"(curl -H "Authorization: Bearer a:b:c" https://api.example.com/v1)", "https://api.example.com/v1",
            {"Authorization=Bearer a:b:c"}},
        {"curl \\\n  -H 'X-Key: 1' \\\n  'https://a.example/x?y=1&z=2'", "https://a.example/x?y=1&z=2", {"X-Key=1"}},
        // A carriage return at the line end is no continuation: the next line
        // joins the word before it.
        {"curl -H 'A: 1' \\\r\nhttps://a.example", std::nullopt, {"A=1"}},
        {R"(curl -d '' https://a.example)", std::nullopt, {}},
        {R"(curl -H 'A: x\y' -H "B: \"q\" \z" https://a.example)", "https://a.example", {"A=x\\y", "B=\"q\" z"}},
        {R"(curl https://a.example/one\ two)", "https://a.example/one two", {}},
        {R"(curl https://first.example https://second.example --url https://third.example)", "https://third.example",
            {}},
        {R"(curl HTTPS://a.example)", std::nullopt, {}},
        {R"(curl -H novalue https://a.example)", "https://a.example", {}},
        {R"(curl -H ': empty name' -H 'Empty:' https://a.example)", "https://a.example", {}},
        {R"(curl -X POST -u me:pw -A agent -o out.json --data-raw '{"a":1}' https://a.example)", "https://a.example",
            {}},
        {R"(curl "https://a.example/unterminated)", "https://a.example/unterminated", {}},
        {R"(curl -H"A: 1" --header=B:2 https://a.example)", "https://a.example", {}},
        {"", std::nullopt, {}},
        {R"(curl 'file:///etc/passwd')", std::nullopt, {}},
    };
    for (const Row& row : rows) {
        const auto curl = CustomAPIService::parseCurl(QString::fromUtf8(row.command));
        SCOPED_TRACE(row.command);
        // This has to stop the test on a mismatch, because the expected URL is dereferenced below
        // once curl holds a value.
        ASSERT_EQ(curl.has_value(), row.url.has_value());
        if (!curl)
            continue;
        EXPECT_EQ(curl->url, *row.url);
        QStringList headers;
        // Joining name and value into one string lets a single list comparison cover names,
        // values, order and count.
        for (const HTTPHeaderEntry& header : curl->headers)
            headers << header.name + QLatin1Char('=') + header.value;
        EXPECT_EQ(headers, row.headers);
    }
}

// Looks up each path in one document and compares the formatted text, with no value standing for a
// path that leads nowhere.
TEST(CustomEndpointPaths, MissingKeysAndArraysTable)
{
    // The number 9007199254740993 is 2^53 + 1, which a double cannot hold; it would come back
    // ending in 992. The key "0" sits in an object, so a numeric segment has to work as a key
    // there and as an index in an array. "dotted.key" cannot be reached, since the path splits at
    // the dot and looks for "dotted" first.
    const QJsonValue document = parse(R"({"data":{"items":[{"price":12.5},{"ok":true,"none":null}]},
        "0":"zero","big":9007199254740993,"whole":3.0,"sci":1e3,"dotted.key":1,"":2})");
    // Empty segments are skipped, so ".data..items.0.price." finds the same 12.5 as the plain
    // path. An index of -1 does not count from the end, and index 2 is past the two items. A path
    // that stops at an array yields nothing, because only leaves have a text. Whole numbers print
    // without decimals (3.0 as 3, 1e3 as 1000) and others with two (12.5 as 12.50).
    const struct {
        const char* path;
        std::optional<QString> value;
    } rows[] = {
        {"data.items.0.price", "12.50"},
        {".data..items.0.price.", "12.50"},
        {"data.items.1.price", std::nullopt},
        {"data.items.-1.price", std::nullopt},
        {"data.items.2", std::nullopt},
        {"data.items", std::nullopt},
        {"data.items.1.ok", "yes"},
        {"data.items.1.none", "null"},
        {"data.missing.deeper", std::nullopt},
        {"0", "zero"},
        {"big", "9007199254740993"},
        {"whole", "3"},
        {"sci", "1000"},
        {"dotted.key", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        const auto value = CustomAPIService::extract(document, QString::fromUtf8(row.path));
        // Formatting runs only on a value that was found. That keeps a missing path apart from a
        // JSON null, which is found and prints as "null".
        EXPECT_EQ(value ? std::optional(CustomAPIService::format(*value)) : std::nullopt, row.value);
    }
    // A null path stands for the root itself, which is how an endpoint answering with a bare
    // number can be shown.
    EXPECT_EQ(CustomAPIService::format(*CustomAPIService::extract(parse("42"), QString())), QStringLiteral("42"));
    EXPECT_EQ(CustomAPIService::format(parse("-2.5")), QStringLiteral("-2.50"));
}

// The two numbers passed to flatten are the most leaves returned in total, 250, and the most items
// taken from one array, 5.
TEST(CustomEndpointPaths, FlattenWalksKeysInOrderWithinLimits)
{
    // "a.c" comes before "b" although b is written first, because QJsonObject keeps its keys
    // sorted. Of the twelve list items only indexes 0 to 4 appear.
    const auto leaves
        = CustomAPIService::flatten(parse(R"({"b":1,"a":{"c":true},"list":[0,1,2,3,4,5,6,7,8,9,10,11]})"), 250, 5);
    QStringList paths;
    for (const auto& leaf : leaves)
        paths << leaf.path + QLatin1Char('=') + leaf.preview;
    EXPECT_EQ(paths, (QStringList {"a.c=yes", "b=1", "list.0=0", "list.1=1", "list.2=2", "list.3=3", "list.4=4"}));
    // The array limit belongs to flattening alone: an item beyond it can still be reached by a
    // path typed by hand.
    EXPECT_EQ(CustomAPIService::extract(parse(R"({"list":[0,1,2,3,4,5,6,7,8,9,10,11]})"), "list.11")->toInteger(), 11);

    QJsonObject many;
    // Padding to three digits makes the sorted key order match the number order. The first 250 of
    // the 400 keys are then k000 to k249, which gives the last path expected below.
    for (int i = 0; i < 400; ++i)
        many.insert(QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')), i);
    const auto capped = CustomAPIService::flatten(many, 250, 5);
    ASSERT_EQ(capped.size(), 250);
    EXPECT_EQ(capped.last().path, QStringLiteral("k249"));
    // A scalar root gives one leaf with a null path, the same path that extract resolves to the
    // root.
    EXPECT_EQ(CustomAPIService::flatten(parse("7"), 250, 5), (QList<CustomAPIService::Leaf> {{QString(), "7"}}));
}

// Runs whole fetches against a local server, covering good answers, partly matching paths, HTTP
// errors, bodies that are not JSON and URLs that must be refused.
TEST(CustomEndpointFetch, ValuesAndErrors)
{
    ProviderFixture fixture;
    HttpFixtureServer endpoint;
    endpoint.on("GET", "/stats", HttpFixtureServer::json(R"({"users":{"total":1234},"ratio":0.5})"));
    endpoint.on("GET", "/gone", HttpFixtureServer::json(R"({"message":"nope"})", 404));
    // The status is a success and only the body is unusable, so the failure has to come from
    // parsing and not from the status check.
    endpoint.on("GET", "/html", HttpFixtureServer::json("<html></html>"));
    endpoint.on("GET", "/scalar", HttpFixtureServer::json("42"));
    CustomAPIService service(fixture.endpoints);

    // Builds a fresh configuration for each call and uses every path as its own label.
    // fixture.await supplies the done callback and returns the result handed to it.
    const auto run = [&](const QString& url, const QList<QString>& paths) {
        CustomAPIConfig config;
        config.name = QStringLiteral("Mine");
        config.urlString = url;
        for (const QString& path : paths) {
            CustomAPIField field;
            field.label = path;
            field.jsonPath = path;
            config.fields.append(field);
        }
        return fixture.await<CustomAPIResult>([&](auto done) { service.fetch(config, done); });
    };
    const QString base = endpoint.baseUrl().toString();
    const CustomAPIResult ok = run(base + "/stats", {"users.total", "ratio", "users.missing"});
    EXPECT_FALSE(ok.error);
    // The third path is missing from the body, yet the fetch reports no error and returns the two
    // that matched. The size must hold before the entries are indexed.
    ASSERT_EQ(ok.values.size(), 2);
    EXPECT_EQ(ok.values[0].value, QStringLiteral("1234"));
    EXPECT_EQ(ok.values[1].value, QStringLiteral("0.50"));
    // Only when none of the selected paths matches does the result become an error.
    EXPECT_EQ(run(base + "/stats", {"nothing"}).error, QStringLiteral("selected paths not found in response"));
    // Selecting no paths at all is not the same as finding none, so it must not raise that error.
    EXPECT_FALSE(run(base + "/stats", {}).error);
    // The body is valid JSON with a message of its own, but the status decides the error text.
    EXPECT_EQ(run(base + "/gone", {"x"}).error, QStringLiteral("HTTP 404"));
    EXPECT_TRUE(run(base + "/html", {"x"}).error->startsWith(QStringLiteral("The data couldn't be read")));
    EXPECT_EQ(run(base + "/scalar", {""}).values.value(0).value, QStringLiteral("42"));
    // Other schemes and a URL without a host all end in the same error as text that is no URL.
    for (const char* bad : {"", "not a url", "file:///etc/passwd", "ftp://a.example/x", "https:///nohost"})
        EXPECT_EQ(run(QString::fromLatin1(bad), {"x"}).error, QStringLiteral("Invalid URL")) << bad;
}

// Sends three typed headers and reads back what the server recorded: a blank name is dropped, a
// name is trimmed and a value is left alone.
TEST(CustomEndpointFetch, HeadersAsTyped)
{
    ProviderFixture fixture;
    HttpFixtureServer endpoint;
    endpoint.on("GET", "/h", HttpFixtureServer::json("{}"));
    // A header other than the plain content ones may carry a key: plain http
    // only to a loopback origin the endpoint table names.
    fixture.endpoints.applyOverrides(QStringLiteral(R"({"espn":"%1"})").arg(endpoint.baseUrl().toString()).toUtf8());
    CustomAPIService service(fixture.endpoints);
    // The name is blank once trimmed, so there is nothing to send the value under and the whole
    // entry has to go.
    HTTPHeaderEntry blank;
    blank.name = QStringLiteral("   ");
    blank.value = QStringLiteral("dropped");
    // The spaces around the name must be gone by the time it is sent, or the lookup of "accept"
    // below would not find it.
    HTTPHeaderEntry accept;
    accept.name = QStringLiteral(" Accept ");
    accept.value = QStringLiteral("application/vnd.x+json");
    HTTPHeaderEntry spaced;
    spaced.name = QStringLiteral("X-Note");
    spaced.value = QStringLiteral(" kept ");
    fixture.await<CustomAPIService::Answer>([&](auto done) {
        service.fetchJSON(endpoint.baseUrl().toString() + "/h", {blank, accept, spaced}, done);
    });
    // Recorded header names are looked up in lower case, whatever case they were typed in.
    const auto request = endpoint.requests().value(0);
    EXPECT_EQ(request.headers.value("accept"), QByteArray("application/vnd.x+json"));
    EXPECT_FALSE(request.headers.contains(""));
    // The fixture trims what it records; the value went out as typed.
    EXPECT_EQ(request.headers.value("x-note"), QByteArray("kept"));
}

// A redirect from one local server to another must end the fetch when the request carries a key
// header.
TEST(CustomEndpointFetch, KeyHeadersNeverFollowToAnotherOrigin)
{
    ProviderFixture fixture;
    HttpFixtureServer first;
    HttpFixtureServer second;
    // The landing page would give a usable value if it were reached, so an empty answer below can
    // only mean the redirect was not followed.
    second.on("GET", "/landing", HttpFixtureServer::json(R"({"v":1})"));
    first.on("GET", "/moved", HttpFixtureServer::redirect(second.url("/landing")));
    // The second server is another origin; only loopback origins named in
    // the endpoint table are trusted with keys over plain http.
    fixture.endpoints.applyOverrides(QStringLiteral(R"({"espn":"%1","espnLogos":"%2"})")
                                         .arg(first.baseUrl().toString(), second.baseUrl().toString())
                                         .toUtf8());
    CustomAPIService service(fixture.endpoints);
    HTTPHeaderEntry key;
    key.name = QStringLiteral("X-Api-Key");
    key.value = QStringLiteral("k-123");
    const auto answer = fixture.await<CustomAPIService::Answer>(
        [&](auto done) { service.fetchJSON(first.baseUrl().toString() + "/moved", {key}, done); });
    EXPECT_FALSE(answer.value);
    // Zero requests is stricter than a missing key header: the second server is not contacted at
    // all, not even without the key.
    EXPECT_EQ(second.requestCount(), 0);
    // Shows that the first request did go out with its key, so the empty answer comes from the
    // redirect and not from an earlier refusal.
    EXPECT_EQ(first.requests().value(0).headers.value("x-api-key"), QByteArray("k-123"));
}

// One bad record must cost only itself: the others still load, and the number lost is reported
// through the second argument.
TEST(CustomEndpointStorage, DecodesEachRecordOnItsOwn)
{
    // The first record keeps a single header line and path at its top level, while later ones hold
    // a header list. A missing record id is accepted, but an id that is no UUID, or a list header
    // without an id, drops the record.
    const QByteArray stored = R"([
        {"id":"6F1C8A5E-2B4D-4E9A-9C1F-0A1B2C3D4E5F","name":"Sales","headerLine":"X-Key: abc","jsonPath":"a.b","prefix":"$"},
        {"id":"not-a-uuid","name":"Broken"},
        {"name":"","jsonPath":""},
        {"name":"Bad header","headers":[{"name":"A","value":"1"}]},
        {"name":"Both","headers":[{"id":"1F1C8A5E-2B4D-4E9A-9C1F-0A1B2C3D4E5F","name":"A","value":"1"}],"headerLine":"B: 2"}
    ])";
    int dropped = 0;
    const QList<CustomAPIConfig> configs = CustomAPIConfigJson::decodeList(stored, &dropped);
    EXPECT_EQ(dropped, 2);
    ASSERT_EQ(configs.size(), 3);
    // The single header line becomes an entry in the header list, and the top-level path becomes a
    // field labelled with the record's name.
    EXPECT_EQ(configs[0].headers.value(0).name, QStringLiteral("X-Key"));
    EXPECT_EQ(configs[0].fields.value(0).label, QStringLiteral("Sales"));
    EXPECT_EQ(configs[0].fields.value(0).jsonPath, QStringLiteral("a.b"));
    // This record has no name to borrow, so its field gets the fixed label.
    EXPECT_EQ(configs[1].fields.value(0).label, QStringLiteral("Value"));
    // When a record has both a header list and a header line, the list wins and the line is not
    // added as a second entry.
    EXPECT_EQ(configs[2].headers.size(), 1);

    const QJsonObject written = CustomAPIConfigJson::encode(configs[0]);
    // Writing uses the list form only, so the single header line, path and prefix do not return as
    // keys. QJsonObject sorts its keys, which is why the expected names are in alphabetical order.
    EXPECT_EQ(written.keys(), (QStringList {"fields", "headers", "id", "name", "urlString"}));
    // Encoding and decoding again must give equal configurations, including those that were
    // converted from the single-line form.
    EXPECT_EQ(CustomAPIConfigJson::decodeList(CustomAPIConfigJson::encodeList(configs)), configs);
}
