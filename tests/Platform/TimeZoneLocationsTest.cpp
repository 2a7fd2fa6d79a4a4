#include "Platform/TimeZoneLocations.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void write(const QString& path, const char* text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(TimeZoneLocations, ReadsDegreesMinutesAndSeconds)
{
    struct Case {
        const char* text;
        std::optional<GeoCoordinate> coordinate;
    };
    const Case cases[] = {
        {"-3352+15113", GeoCoordinate {-(33 + 52 / 60.0), 151 + 13 / 60.0}},
        {"+5230+01322", GeoCoordinate {52.5, 13 + 22 / 60.0}},
        {"-343600-0582700", GeoCoordinate {-(34 + 36 / 60.0), -(58 + 27 / 60.0)}},
        {"+4043-07400", GeoCoordinate {40 + 43 / 60.0, -74}},
        {"+404251-07400", std::nullopt}, // seconds on one half only
        {"+9130+00000", std::nullopt},
        {"5230+01322", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<GeoCoordinate> parsed = TimeZoneLocations::parseCoordinate(QString::fromLatin1(c.text));
        ASSERT_EQ(parsed.has_value(), c.coordinate.has_value()) << c.text;
        if (parsed) {
            EXPECT_NEAR(parsed->latitude, c.coordinate->latitude, 1e-9) << c.text;
            EXPECT_NEAR(parsed->longitude, c.coordinate->longitude, 1e-9) << c.text;
        }
    }
}

TEST(TimeZoneLocations, FindsTheZonesCityFollowingLinks)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    write(folder.filePath(QStringLiteral("zone1970.tab")),
        "# comment\n"
        "AU\t-3352+15113\tAustralia/Sydney\tNew South Wales (most areas)\n"
        "AR\t-3436-05827\tAmerica/Argentina/Buenos_Aires\tBuenos Aires (BA, CF)\n"
        "IN\t+2232+08822\tAsia/Kolkata\n");
    // Older table: zones the newer one folds into others.
    write(folder.filePath(QStringLiteral("zone.tab")), "NO\t+5955+01045\tEurope/Oslo\n");
    write(folder.filePath(QStringLiteral("tzdata.zi")),
        "Z Asia/Kolkata 5:53:28 - LMT 1854 Jun 28\n"
        "L Asia/Kolkata Asia/Calcutta\n"
        "L Australia/Sydney Australia/NSW\n"
        "L Australia/NSW Australia/Old\n");
    struct Case {
        const char* zone;
        const char* name;
        bool south;
    };
    const Case cases[] = {
        {"Australia/Sydney", "Sydney", true},
        {"America/Argentina/Buenos_Aires", "Buenos Aires", true},
        {"Europe/Oslo", "Oslo", false},
        {"Asia/Calcutta", "Kolkata", false},
        {"Australia/Old", "Sydney", true},
        {"UTC", nullptr, false},
        {"Etc/GMT+3", nullptr, false},
        {"", nullptr, false},
    };
    for (const Case& c : cases) {
        const auto city = TimeZoneLocations::city(QByteArray(c.zone), folder.path());
        ASSERT_EQ(city.has_value(), c.name != nullptr) << c.zone;
        if (!city)
            continue;
        EXPECT_EQ(city->name, QString::fromLatin1(c.name)) << c.zone;
        EXPECT_EQ(city->coordinate.latitude < 0, c.south) << c.zone;
    }
    EXPECT_FALSE(TimeZoneLocations::city("Australia/Sydney", folder.filePath(QStringLiteral("missing"))));
}
