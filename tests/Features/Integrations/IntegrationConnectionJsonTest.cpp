/*
 * Exercises the JSON form of integration connections in both directions, with no store or window
 * involved. Decoding is checked first on minimal input, where missing keys take the defaults of a
 * new connection, then on the encoder's own output, then on lists that contain a broken element.
 * The last test covers the static helpers that map a provider to its display name and list the
 * providers that need no key.
 */
#include "Features/Integrations/IntegrationConnectionJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

TEST(IntegrationConnectionJson, OnlyProviderAndNameGiveANewConnectionsDefaults)
{
    const auto list = IntegrationConnectionJson::decodeList(R"([{"provider":"reddit","name":"Me"}])");
    ASSERT_EQ(list.size(), 1);
    const IntegrationConnection& c = list.first();
    EXPECT_EQ(c.provider, "reddit");
    EXPECT_EQ(c.name, "Me");
    EXPECT_TRUE(c.enabled);
    EXPECT_FALSE(c.extra.has_value());
    EXPECT_TRUE(c.showAhrefsAttribution);
    EXPECT_FALSE(c.feedCount.has_value());
    EXPECT_FALSE(c.showContributionGraph);
    EXPECT_EQ(c.contributionLayout, "y1");
    EXPECT_TRUE(c.showStats);
    // The input holds no id, so the decoder has to supply one itself.
    EXPECT_FALSE(c.id.isNull());
}

TEST(IntegrationConnectionJson, RoundTripKeepsEveryFieldAndLeavesAbsentKeysOut)
{
    IntegrationConnection full;
    full.provider = "github";
    full.name = "Work";
    full.enabled = false;
    full.extra = "octo cat";
    full.showAhrefsAttribution = false;
    full.oauthClientId = "client";
    full.feedCount = 9007199254740993LL; // beyond a double's exact range
    full.showContributionGraph = true;
    full.contributionLayout = "m3";
    full.showStats = false;
    IntegrationConnection bare;
    bare.provider = "stripe";
    bare.name = "Stripe";

    const QByteArray data = IntegrationConnectionJson::encodeList({full, bare});
    // The encoder keeps list order, so index 1 is the bare connection. It is read as raw JSON
    // because the decoded value can't show whether an optional key was left out or written some
    // other way.
    const QJsonObject bareObject = QJsonDocument::fromJson(data).array().at(1).toObject();
    EXPECT_FALSE(bareObject.contains("extra"));
    EXPECT_FALSE(bareObject.contains("oauthClientId"));
    EXPECT_FALSE(bareObject.contains("feedCount"));
    EXPECT_EQ(bareObject.value("id").toString(), bare.idText());

    const auto back = IntegrationConnectionJson::decodeList(data);
    ASSERT_EQ(back.size(), 2);
    // Whole-value equality holds only if the id survives the trip too, since a new id would make
    // the two differ.
    EXPECT_EQ(back.at(1), bare);
    EXPECT_EQ(back.at(0).provider, full.provider);
    EXPECT_EQ(back.at(0).extra, full.extra);
    EXPECT_EQ(back.at(0).oauthClientId, full.oauthClientId);
    EXPECT_EQ(back.at(0).contributionLayout, "m3");
    EXPECT_FALSE(back.at(0).showStats);
}

// A damaged element costs only itself: the user keeps every other
// connection and the secrets keyed by their identifiers.
TEST(IntegrationConnectionJson, AnUnreadableElementIsDroppedAndTheOthersSurvive)
{
    struct Case {
        const char* why;
        const char* element;
    };
    const Case cases[] = {
        {"no name", R"({"provider":"stripe"})"},
        {"no provider", R"({"name":"Stripe"})"},
        {"enabled as a string", R"({"provider":"stripe","name":"S","enabled":"true"})"},
        {"extra as a number", R"({"provider":"rss","name":"R","extra":5})"},
        {"extra as null", R"({"provider":"rss","name":"R","extra":null})"},
        {"fractional feed count", R"({"provider":"rss","name":"R","feedCount":2.5})"},
        {"id that is no identifier", R"({"provider":"rss","name":"R","id":"nope"})"},
        {"not an object", R"("stripe")"},
    };
    // The good element spells out its id, so the loop can tell that the very same connection
    // survived and not a replacement with a new id.
    const QByteArray good
        = R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","provider":"hackernews","name":"HN","extra":"pg"})";
    for (const Case& c : cases) {
        int dropped = 0;
        // The first case, for example, decodes a list of two elements, the good one and
        // {"provider":"stripe"}, which must give one connection and a dropped count of 1.
        const auto list = IntegrationConnectionJson::decodeList("[" + good + "," + c.element + "]", &dropped);
        // This has to stop the test on a mismatch, because first() below may not be called on an
        // empty list.
        ASSERT_EQ(list.size(), 1) << c.why;
        EXPECT_EQ(dropped, 1) << c.why;
        EXPECT_EQ(list.first().idText(), "6F9619FF-8B86-D011-B42D-00C04FC964FF") << c.why;
    }
    // Anything whose root is not an array, or that doesn't parse at all, gives an empty list.
    EXPECT_TRUE(IntegrationConnectionJson::decodeList("{}").isEmpty());
    EXPECT_TRUE(IntegrationConnectionJson::decodeList("not json").isEmpty());
}

TEST(IntegrationConnectionJson, DefaultNames)
{
    // Some names are set by hand, such as "coingecko" giving "Crypto". Others just get capitals on
    // each word, so "some thing" gives "Some Thing", while "Stripe" stays as it is.
    const QList<std::pair<QString, QString>> cases = {{"coingecko", "Crypto"}, {"currency", "Exchange rate"},
        {"rss", "RSS feed"}, {"gumroad", "Gumroad"}, {"Stripe", "Stripe"}, {"vercel", "Vercel"},
        {"lemonsqueezy", "Lemon Squeezy"}, {"some thing", "Some Thing"}};
    for (const auto& [provider, name] : cases)
        EXPECT_EQ(IntegrationConnectionJson::defaultName(provider), name) << provider.toStdString();
    EXPECT_TRUE(IntegrationConnectionJson::keylessProviders().contains("rss"));
    EXPECT_FALSE(IntegrationConnectionJson::keylessProviders().contains("github"));
}

} // namespace
