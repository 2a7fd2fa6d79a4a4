/*
 * Requests the satellite's position, adds the distance to the user when a location is available,
 * then looks up the place name before handing over the result. The steps run in sequence, and the
 * location and place name sources may be absent without failing the fetch.
 */
#include "Features/Integrations/ISSService.h"

#include "Core/JsonNumbers.h"
#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"

#include <QJsonObject>
#include <cmath>

void ISSService::fetch(Done done) const
{
    const QUrl url = ProviderRoutines::address(
        m_environment.endpoints, ServiceEndpoints::issPosition, QStringLiteral("satellites/25544"));
    const Location location = m_location;
    const PlaceName placeName = m_placeName;
    ProviderRoutines::json(
        m_environment.endpoints, url, {}, [done, location, placeName](const ProviderHTTP::Result& result) {
            const QJsonObject position = result.ok() ? result.value->toObject() : QJsonObject();
            const auto latitude = JsonNumbers::number(position.value(QLatin1String("latitude")));
            const auto longitude = JsonNumbers::number(position.value(QLatin1String("longitude")));
            // A failed request leaves an empty object, so it ends here along with a reply that
            // lacks either coordinate.
            if (!latitude || !longitude) {
                done(std::nullopt);
                return;
            }
            ISSInfo info;
            // A missing altitude becomes 0, and 417.6 becomes 418.
            info.altitudeKm = std::round(JsonNumbers::number(position.value(QLatin1String("altitude"))).value_or(0));
            const GeoCoordinate station {*latitude, *longitude};
            if (const auto user = location ? location() : std::nullopt)
                info.distanceKm = GeoCoordinate::distanceKm(station, *user);
            if (!placeName) {
                done(info);
                return;
            }
            // The lambda owns copies of done and info, since the surrounding callback may have
            // returned before the lookup answers.
            placeName(station, [done, info](const std::optional<QString>& place) mutable {
                info.place = place;
                done(info);
            });
        });
}
