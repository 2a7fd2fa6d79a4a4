/*
 * Types into the city field of one options panel and checks three places together: the status
 * text, the location manager and the stored city. Results are waited for, so each step first waits
 * for a sign that the step before could not have left behind. The steps build on each other: the
 * city kept first must survive an unknown name and go away when the field is cleared.
 */
#include "Surface/CityOptions.h"
#include "Platform/Defaults.h"
#include "Platform/LocationProvider.h"
#include "Sampling/LocationManager.h"
#include "Sampling/ReverseGeocoder.h"
#include "support/WaitUntil.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// No location service answers: the typed city is what the weather uses.
class SilentLocation : public LocationProvider
{
public:
    AuthorizationStatus status() const override { return AuthorizationStatus::denied; }
    void refreshStatus() override { }
    void requestWhenInUseAuthorization() override { }
    void requestLocation() override { }
};

} // namespace

TEST(CityOptions, KeepsATypedCityTheListKnowsAndSaysWhenItDoesNot)
{
    SilentLocation provider;
    ReverseGeocoder geocoder(
        qEnvironmentVariable("KIVO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/weather/Locations.xml"));
    LocationManager location(provider, geocoder);
    // This is the city that clearing the field must bring back further down.
    location.setFallback(GeoCoordinate {-33.8667, 151.2167}, QStringLiteral("Sydney"));
    Defaults defaults {QString()};
    CityOptions options(location, defaults);
    EXPECT_TRUE(options.field()->text().isEmpty());

    // Setting the text from code does not make a QLineEdit emit editingFinished, so the signal is
    // emitted by hand, as if Return had been pressed.
    const auto type = [&](const QString& text) {
        options.field()->setText(text);
        Q_EMIT options.field()->editingFinished();
    };
    type(QStringLiteral("Munich"));
    ASSERT_TRUE(waitUntil([&] { return !options.status().isEmpty(); }));
    EXPECT_EQ(options.status(), QStringLiteral("Weather for Munich"));
    EXPECT_EQ(location.placeName(), QStringLiteral("Munich"));
    EXPECT_EQ(defaults.stringValue(LocationManager::chosenCityKey), QStringLiteral("Munich"));

    type(QStringLiteral("Atlantis"));
    // The status still reads "Weather for Munich" at this point. Waiting for any text at all would
    // end at once, before the new answer.
    ASSERT_TRUE(waitUntil([&] { return options.status().startsWith(QStringLiteral("No city")); }));
    EXPECT_EQ(options.status(), QStringLiteral("No city called \"Atlantis\" in the list"));
    EXPECT_EQ(defaults.stringValue(LocationManager::chosenCityKey), QStringLiteral("Munich")) << "kept only when found";
    EXPECT_EQ(location.placeName(), QStringLiteral("Munich"));

    type(QString());
    ASSERT_TRUE(waitUntil([&] { return options.status() == QStringLiteral("Weather for Sydney"); }));
    EXPECT_FALSE(defaults.stringValue(LocationManager::chosenCityKey)) << "cleared: the time zone's city again";

    // A new panel shows what is kept.
    type(QStringLiteral("Sydney"));
    // Waits for the stored key, not the status: clearing the field already left "Weather for
    // Sydney" there, so a wait on the status would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return defaults.stringValue(LocationManager::chosenCityKey).has_value(); }));
    CityOptions again(location, defaults);
    EXPECT_EQ(again.field()->text(), QStringLiteral("Sydney"));
}
