#pragma once

#include "Platform/AuthorizationStatus.h"
#include "Platform/GeoCoordinate.h"
#include "State/PreferenceCodecs.h"
#include "State/Setting.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class LocationProvider;
class ReverseGeocoder;

// The app's one holder of the position: the last fix at city accuracy and
// the place name found for it, and one hook called with every new fix. Fixes
// are taken one at a time on request (at start, after access is granted, or
// when another part asks); nothing tracks the position continuously and
// nothing is stored on disk.
class LocationManager : public QObject
{
    Q_OBJECT
public:
    // Asks the provider for its access answer at once; a grant (now or
    // later) brings a location request.
    LocationManager(LocationProvider& provider, ReverseGeocoder& geocoder, QObject* parent = nullptr);

    // The location service itself, for the parts that ask it for access or
    // a one-shot fix directly.
    LocationProvider& manager() const { return m_provider; }

    // The last fix; until one arrives, the fallback.
    std::optional<GeoCoordinate> coordinate() const { return m_coordinate ? m_coordinate : m_fallback; }
    std::optional<QString> placeName() const { return m_coordinate ? m_placeName : m_fallbackName; }
    // Whether the location service gave a fix (a fallback is no fix).
    bool hasFix() const { return m_coordinate.has_value(); }
    // Where to assume the computer is while the service gives no fix (none
    // runs on many desktops, or access is denied): the time zone's main
    // city. A fix takes over whenever it comes.
    void setFallback(const std::optional<GeoCoordinate>& coordinate, const std::optional<QString>& placeName);
    // A city the person typed stands in for the time zone's; an empty text
    // goes back to it. `done` says whether the city was found (an unknown
    // one changes nothing).
    void chooseCity(const QString& typed, std::function<void(bool found)> done = {});
    // Where the typed city is kept between runs.
    static inline const QString chosenCityKey = QStringLiteral("zelt.location.city");
    // The city the user typed for when the location is not known; absent
    // (the key removed) while none is chosen.
    static inline const Setting<std::optional<QString>> chosenCitySetting {chosenCityKey, std::nullopt};
    AuthorizationStatus authorizationStatus() const;
    void requestLocation();

    // Called with every new coordinate, before its place name is looked up.
    void setOnUpdate(std::function<void(const GeoCoordinate&)> hook) { m_onUpdate = std::move(hook); }

Q_SIGNALS:
    void coordinateChanged();
    void placeNameChanged();

private:
    void authorizationChanged();
    void takeLocations(const QList<GeoCoordinate>& locations);

    LocationProvider& m_provider;
    ReverseGeocoder& m_geocoder;
    std::optional<GeoCoordinate> m_coordinate;
    std::optional<QString> m_placeName;
    void standIn(const std::optional<GeoCoordinate>& coordinate, const std::optional<QString>& placeName);

    std::optional<GeoCoordinate> m_fallback;
    std::optional<QString> m_fallbackName;
    // The time zone's city, while a typed one stands in for it.
    std::optional<GeoCoordinate> m_zoneCoordinate;
    std::optional<QString> m_zoneName;
    bool m_cityChosen = false;
    quint64 m_chooseGeneration = 0;
    std::function<void(const GeoCoordinate&)> m_onUpdate;
    std::optional<AuthorizationStatus> m_lastStatus;
    // Only the answer for the newest fix names the place.
    quint64 m_geocodeGeneration = 0;
};
