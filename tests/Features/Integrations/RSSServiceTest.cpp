/*
 * Checks how a feed document becomes a title and a list of item titles, and how the service
 * fetches one. A table of small documents goes through RSSParser::parse, from plain Atom and RSS
 * to odd markup and input that breaks off. The service test then reads from a local server and
 * looks at the trimmed address, the item limit, the error texts and the addresses that are
 * refused.
 */
#include "Features/Integrations/RSSService.h"
#include "Features/Integrations/RSSParser.h"
#include "ProviderFixture.h"

#include <gtest/gtest.h>

namespace {

struct FeedCase {
    const char* name;
    QByteArray document;
    // An empty string is different from nothing: the document was read as a feed but gave no
    // title.
    std::optional<QString> title; // nothing: no feed
    QStringList items;
};

// A root element is enough for a feed, so "<rss/>" and even an html page yield one. An error
// further on keeps what was complete by then: the input that stops inside its third item still
// gives "1" and "2". A child element restarts the collected text, which is why "a<b>b</b>tail"
// reads as "tail", and titles that are only blanks are passed over.
const FeedCase feeds[] = {
    {"atom entries",
        R"(<feed xmlns="http://www.w3.org/2005/Atom"><title>Blog</title><entry><title>One</title></entry>
           <entry><title>Two</title></entry><entry><title>Three</title></entry></feed>)",
        "Blog", {"One", "Two", "Three"}},
    {"image title after channel title",
        R"(<rss><channel><title>News</title><image><title>Logo</title></image><item><title>A</title></item></channel></rss>)",
        "News", {"A"}},
    {"empty title then a real one", R"(<rss><channel><title> </title><title>Real</title></channel></rss>)", "Real", {}},
    {"items without titles left out",
        R"(<rss><channel><item><link>x</link></item><item><title>   </title></item><item><title>Kept</title></item></channel></rss>)",
        "", {"Kept"}},
    {"cdata and entities",
        R"(<rss><channel><title>Tom &amp; Jerry &#x2764;</title><item><title><![CDATA[<b>Bold</b> & raw]]></title></item></channel></rss>)",
        "Tom & Jerry \u2764", {"<b>Bold</b> & raw"}},
    {"upper case title counts, prefixed does not",
        R"(<rss><channel><TITLE>Upper</TITLE><item><media:title>Media</media:title><title>Plain</title></item></channel></rss>)",
        "Upper", {"Plain"}},
    {"nested markup keeps the tail", R"(<rss><channel><title>a<b>b</b>tail</title></channel></rss>)", "tail", {}},
    {"broken after two items",
        R"(<rss><channel><title>T</title><item><title>1</title></item><item><title>2</title></item><item><title>3)",
        "T", {"1", "2"}},
    {"undeclared html entity after the title", R"(<html><head><title>Page</title></head><body>&nbsp;</body></html>)",
        "Page", {}},
    {"bad dates are only text",
        R"(<rss><channel><title>D</title><item><pubDate>not a date</pubDate><title>X</title></item></channel></rss>)",
        "D", {"X"}},
    {"empty document element", "<rss/>", "", {}},
    {"not xml", "{\"json\":true}", std::nullopt, {}},
    {"nothing", "", std::nullopt, {}},
};

class RSSParserTest : public ::testing::TestWithParam<FeedCase>
{
};

} // namespace

TEST_P(RSSParserTest, ReadsTitles)
{
    const FeedCase& c = GetParam();
    const auto feed = RSSParser::parse(c.document);
    // Must stop the test on a mismatch, since *c.title below is only valid when both sides have a
    // value.
    ASSERT_EQ(feed.has_value(), c.title.has_value());
    if (!feed)
        return;
    EXPECT_EQ(feed->title, *c.title);
    EXPECT_EQ(feed->items, c.items);
}

INSTANTIATE_TEST_SUITE_P(Feeds, RSSParserTest, ::testing::ValuesIn(feeds), [](const auto& testInfo) {
    std::string name = testInfo.param.name;
    // GoogleTest takes only letters, digits and underscores in these names and wants them unique,
    // so "atom entries" becomes "atom_entries". Two names that differ only in punctuation would
    // clash.
    for (char& ch : name)
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

TEST(RSSServiceTest, FetchesHeadlinesAndRefusesOtherSchemes)
{
    ProviderFixture fixture;
    // The feed gets its own server because the service is given a full address instead of looking
    // one up.
    HttpFixtureServer feed;
    HttpFixtureServer::Answer answer;
    answer.body = R"(<rss><channel><title>Changelog</title><item><title>v3</title></item><item><title>v2</title></item>
        <item><title>v1</title></item></channel></rss>)";
    feed.on("GET", "/feed", answer);
    feed.on("GET", "/missing", HttpFixtureServer::json("", 404));
    feed.on("GET", "/json", HttpFixtureServer::json(R"({"a":1})"));
    RSSService service(fixture.environment);
    const auto fetch = [&](const QString& url, qint64 count) {
        return fixture.await<SimpleIntegrationStats>([&](auto done) { service.fetch(url, count, done); });
    };
    const QString base = feed.baseUrl().toString();
    // The blanks in front and the line break behind must be trimmed, or the address would not be
    // usable.
    const SimpleIntegrationStats two = fetch(QStringLiteral("  ") + base + "/feed\n", 2);
    EXPECT_EQ(two.headline, QStringLiteral("Changelog"));
    ASSERT_EQ(two.chips.size(), 2);
    EXPECT_EQ(two.chips[0].icon, QStringLiteral("chevron.forward"));
    EXPECT_EQ(two.chips[1].text, QStringLiteral("v2"));
    // The count is held to at least one: 0 still gives one chip, while 12 gives just the three
    // items the feed has.
    EXPECT_EQ(fetch(base + "/feed", 0).chips.size(), 1);
    EXPECT_EQ(fetch(base + "/feed", 12).chips.size(), 3);
    EXPECT_EQ(feed.requests().value(0).headers.value("user-agent"), QByteArray("Mozilla/5.0 (compatible; Kivo/1.0)"));
    EXPECT_EQ(fetch(base + "/missing", 3).error, QStringLiteral("HTTP 404"));
    EXPECT_EQ(fetch(base + "/json", 3).error, QStringLiteral("Couldn't read feed"));
    const int asked = feed.requestCount();
    // An empty address, a scheme other than http(s) and plain words all end in the same hint.
    for (const char* bad : {"", "file:///etc/passwd", "ftp://example.com/feed", "javascript:alert(1)", "not a url"})
        EXPECT_EQ(fetch(QString::fromLatin1(bad), 3).error, QStringLiteral("Enter a feed URL (https://\u2026/feed)."))
            << bad;
    EXPECT_EQ(feed.requestCount(), asked);
}
