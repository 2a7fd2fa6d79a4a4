#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/ISSInfo.h"
#include "Platform/GeoCoordinate.h"

#include <QString>
#include <functional>
#include <optional>

// Where the space station is: the place below it, its distance from the
// user (along the surface) and its altitude. Nothing when the position
// cannot be read.
class ISSService
{
public:
    using Done = std::function<void(const std::optional<ISSInfo>&)>;
    using Location = std::function<std::optional<GeoCoordinate>()>;
    // The name of the place at a coordinate, or none.
    using PlaceName = std::function<void(const GeoCoordinate&, std::function<void(const std::optional<QString>&)>)>;

    ISSService(ProviderEnvironment environment, Location location, PlaceName placeName)
        : m_environment(std::move(environment))
        , m_location(std::move(location))
        , m_placeName(std::move(placeName))
    {
    }

    void fetch(Done done) const;

private:
    ProviderEnvironment m_environment;
    Location m_location;
    PlaceName m_placeName;
};
