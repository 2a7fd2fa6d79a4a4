/*
 * Checks how ReverseGeocoder reads a location list and answers two kinds of question from it:
 * which city lies nearest a coordinate, and which city a typed name means. loadFile() and
 * nearest() are called directly and return their result. reverseGeocode() and findCity() answer
 * through a callback after the call has returned, so those tests wait with waitUntil() before they
 * look at the answer. A path that does not exist shows that a missing list still brings an answer,
 * an empty one.
 */
#include "Sampling/ReverseGeocoder.h"
#include "support/LogCapture.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using Placemark = ReverseGeocoder::Placemark;

// KIVO_SOURCE_DIR must name the source root, the folder that holds tests/.
QString placesFixturePath()
{
    return qEnvironmentVariable("KIVO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/weather/Locations.xml");
}

// Turns the callback into a return value. A timeout also returns nullopt, the same as "no place
// here", so the EXPECT on done is what tells the two apart. ASSERT would not compile here, as it
// needs a function that returns void.
std::optional<Placemark> lookUp(ReverseGeocoder& geocoder, const GeoCoordinate& coordinate)
{
    bool done = false;
    std::optional<Placemark> answer;
    geocoder.reverseGeocode(coordinate, [&](const std::optional<Placemark>& place) {
        done = true;
        answer = place;
    });
    EXPECT_FALSE(done) << "answers never arrive inside the call";
    EXPECT_TRUE(waitUntil([&] { return done; }, 30000));
    return answer;
}

Placemark city(const char* locality, const char* area)
{
    return Placemark {QString::fromUtf8(locality), QString::fromUtf8(area)};
}

} // namespace

TEST(ReverseGeocoder, ReadsTheCitiesOfALocationList)
{
    LogCapture log; // the missing list is reported
    const auto places = ReverseGeocoder::loadFile(placesFixturePath());
    QStringList names;
    for (const auto& place : places)
        names << place.name + " / " + place.area;
    EXPECT_EQ(names,
        (QStringList {
            "Berlin / Berlin", "Munich / Bavaria", QString::fromUtf8("Tromsø / Norway"), "Sydney / New South Wales"}))
        << "stations and cities without coordinates are left out";
    EXPECT_TRUE(ReverseGeocoder::loadFile(QStringLiteral("/nonexistent/Locations.xml")).isEmpty());
    EXPECT_FALSE(log.warnings().isEmpty());
}

TEST(ReverseGeocoder, NamesTheNearestCity)
{
    const auto places = ReverseGeocoder::loadFile(placesFixturePath());
    struct Case {
        const char* name;
        GeoCoordinate coordinate;
        std::optional<Placemark> expected;
    };
    // The answer weakens with distance. The inland point lies 2.21 degrees of longitude west of
    // Sydney, about 204 km at this latitude, so the city is dropped and its area kept. In the open
    // Atlantic the area is dropped too.
    const Case cases[] = {
        {"central Berlin", {52.52, 13.405}, city("Berlin", "Berlin")},
        {"Potsdam, 30 km out", {52.39, 13.06}, city("Berlin", "Berlin")},
        {"Sydney", {-33.87, 151.21}, city("Sydney", "New South Wales")},
        {"Tromsø", {69.65, 18.96}, city("Tromsø", "Norway")},
        {"200 km inland of Sydney: the state only", {-33.87, 149.0},
            Placemark {std::nullopt, QStringLiteral("New South Wales")}},
        {"the open Atlantic", {0.0, 0.0}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReverseGeocoder::nearest(places, c.coordinate), c.expected) << c.name;
}

TEST(ReverseGeocoder, AnswersOnTheMainThreadAfterLoadingOnce)
{
    LogCapture log; // the missing list is reported
    ReverseGeocoder geocoder(placesFixturePath());
    // Two questions before the list is read both wait for the one load.
    int answers = 0;
    std::optional<Placemark> first;
    geocoder.reverseGeocode({52.52, 13.405}, [&](const auto& place) {
        first = place;
        ++answers;
    });
    geocoder.reverseGeocode({48.14, 11.58}, [&](const auto&) { ++answers; });
    // Nothing guards answers or first, so the callbacks must run on this thread while waitUntil()
    // waits.
    ASSERT_TRUE(waitUntil([&] { return answers == 2; }, 30000));
    EXPECT_EQ(first, city("Berlin", "Berlin"));
    // The list is loaded by now, and lookUp() still requires the answer to come after the call
    // returns.
    EXPECT_EQ(lookUp(geocoder, {48.14, 11.58}), city("Munich", "Bavaria"));

    ReverseGeocoder missing(QStringLiteral("/nonexistent/Locations.xml"));
    EXPECT_EQ(lookUp(missing, {52.52, 13.405}), std::nullopt);
    EXPECT_FALSE(log.warnings().isEmpty());
}

TEST(ReverseGeocoder, FindsATypedCityInAnyCase)
{
    ReverseGeocoder geocoder(placesFixturePath());
    // Gives the found name, or "-" for no city, so that hits and misses fit one table.
    const auto find = [&](const char* typed) {
        bool done = false;
        std::optional<ReverseGeocoder::Place> found;
        geocoder.findCity(QString::fromUtf8(typed), [&](const auto& place) {
            done = true;
            found = place;
        });
        EXPECT_FALSE(done) << "answers never arrive inside the call";
        EXPECT_TRUE(waitUntil([&] { return done; }, 30000));
        return found ? found->name : QStringLiteral("-");
    };
    struct Case {
        const char* typed;
        const char* name;
    };
    // The part before the comma must be the whole city name, though case and outer spaces do not
    // count; the part after it may be just the start of the area. So "Munich, Bav" hits, "Syd"
    // misses, and an area without a city finds nothing.
    const Case cases[] = {
        {"Munich", "Munich"},
        {"  munich ", "Munich"},
        {"Munich, Bav", "Munich"},
        {"Munich, Saxony", "-"},
        {"TROMSØ", "Tromsø"},
        {"sydney,new south wales", "Sydney"},
        {"Syd", "-"},
        {"", "-"},
        {", Bavaria", "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(c.typed), QString::fromUtf8(c.name)) << c.typed;
    ReverseGeocoder missing(QStringLiteral("/nonexistent/Locations.xml"));
    LogCapture log;
    bool done = false;
    // done becomes true only for an empty answer; a city found here would let the wait run out and
    // fail the test.
    missing.findCity(QStringLiteral("Munich"), [&](const auto& place) { done = !place.has_value(); });
    EXPECT_TRUE(waitUntil([&] { return done; }, 30000)) << "no list, no city";
}

TEST(ReverseGeocoder, TheInstalledWorldList)
{
    if (!QFile::exists(ReverseGeocoder::defaultDataPath()))
        GTEST_SKIP() << "libgweather-4-common is not installed";
    ReverseGeocoder geocoder(ReverseGeocoder::defaultDataPath());
    struct Case {
        GeoCoordinate coordinate;
        const char* locality;
    };
    const Case cases[] = {
        {{52.52, 13.405}, "Berlin"},
        {{-33.87, 151.21}, "Sydney"},
        {{69.65, 18.96}, "Tromsø"},
        {{40.7128, -74.006}, "New York"},
        {{35.6895, 139.6917}, "Tokyo"},
    };
    for (const Case& c : cases) {
        const auto place = lookUp(geocoder, c.coordinate);
        // ASSERT, since the next line dereferences place.
        ASSERT_TRUE(place) << c.locality;
        EXPECT_EQ(place->locality, QString::fromUtf8(c.locality));
    }
}
