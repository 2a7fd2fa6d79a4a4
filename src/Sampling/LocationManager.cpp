#include "Sampling/LocationManager.h"

#include "Platform/Defaults.h"
#include "Platform/LocationProvider.h"
#include "Platform/TimeZoneLocations.h"
#include "Sampling/ReverseGeocoder.h"

#include <QPointer>
#include <QTimeZone>

LocationManager::LocationManager(LocationProvider& provider, ReverseGeocoder& geocoder, QObject* parent)
    : QObject(parent)
    , m_provider(provider)
    , m_geocoder(geocoder)
{
    // Connected before refreshStatus, so that an answer given during that call is heard.
    connect(&m_provider, &LocationPermissionBackend::statusUpdated, this, &LocationManager::authorizationChanged);
    connect(&m_provider, &LocationProvider::locationsUpdated, this, &LocationManager::takeLocations);
    // A failed fix changes nothing: the last coordinate and name stay.
    m_provider.refreshStatus();
}

void LocationManager::setFallback(
    const std::optional<GeoCoordinate>& coordinate, const std::optional<QString>& placeName)
{
    // Kept even while a typed city is in use, because chooseCity returns to these values when the
    // text is cleared.
    m_zoneCoordinate = coordinate;
    m_zoneName = placeName;
    if (!m_cityChosen)
        standIn(coordinate, placeName);
}

void LocationManager::chooseCity(const QString& typed, std::function<void(bool found)> done)
{
    // Raised before the check for empty text, so clearing the city also drops a search still
    // running. A dropped search never calls its done callback.
    const quint64 generation = ++m_chooseGeneration;
    if (typed.trimmed().isEmpty()) {
        m_cityChosen = false;
        standIn(m_zoneCoordinate, m_zoneName);
        if (done)
            done(true);
        return;
    }
    QPointer<LocationManager> self(this);
    m_geocoder.findCity(typed, [self, generation, done](const std::optional<ReverseGeocoder::Place>& place) {
        // Only the newest choice counts.
        if (!self || generation != self->m_chooseGeneration)
            return;
        if (place) {
            self->m_cityChosen = true;
            self->standIn(place->coordinate, place->name);
        }
        if (done)
            done(place.has_value());
    });
}

// While a fix exists the new values are stored without signals, since coordinate() and placeName()
// do not return them then.
void LocationManager::standIn(const std::optional<GeoCoordinate>& coordinate, const std::optional<QString>& placeName)
{
    if (m_fallback == coordinate && m_fallbackName == placeName)
        return;
    m_fallback = coordinate;
    m_fallbackName = placeName;
    if (m_coordinate)
        return;
    Q_EMIT coordinateChanged();
    Q_EMIT placeNameChanged();
}

AuthorizationStatus LocationManager::authorizationStatus() const
{
    return m_provider.status();
}

void LocationManager::requestLocation()
{
    m_provider.requestLocation();
}

void LocationManager::authorizationChanged()
{
    // The service answers every question, also with an unchanged status (a
    // location request asks too); only a change may bring a new request, or
    // each request would bring the next.
    const AuthorizationStatus status = m_provider.status();
    // m_lastStatus starts out empty, so the first answer counts as a change and access granted
    // earlier brings a request at startup.
    if (m_lastStatus == status)
        return;
    m_lastStatus = status;
    if (status == AuthorizationStatus::granted)
        m_provider.requestLocation();
}

void LocationManager::takeLocations(const QList<GeoCoordinate>& locations)
{
    if (locations.isEmpty())
        return;
    const GeoCoordinate coordinate = locations.last();
    // From here placeName() stops using the fallback: until the geocoder answers it gives the
    // previous fix's name, or none after the first fix.
    m_coordinate = coordinate;
    Q_EMIT coordinateChanged();
    if (m_onUpdate)
        m_onUpdate(coordinate);

    const quint64 generation = ++m_geocodeGeneration;
    QPointer<LocationManager> self(this);
    m_geocoder.reverseGeocode(coordinate, [self, generation](const std::optional<ReverseGeocoder::Placemark>& place) {
        if (!self || generation != self->m_geocodeGeneration)
            return;
        // Stays empty when the lookup found nothing, which clears the old name rather than leaving
        // it beside a new coordinate.
        std::optional<QString> name;
        if (place)
            name = place->locality ? place->locality : place->administrativeArea;
        self->m_placeName = name;
        Q_EMIT self->placeNameChanged();
    });
}
