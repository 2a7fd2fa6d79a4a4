#pragma once

#include "Ui/Framing/FramingSettings.h"

#include <functional>

class Clock;
class ServiceEndpoints;

// What every provider works with: the base addresses of the services (tests
// point them at a fixture server), "now", and the number style of the
// figures in chips, read when a fetch formats them.
struct ProviderEnvironment {
    const ServiceEndpoints& endpoints;
    const Clock& clock;
    std::function<FramingSettings()> framing = [] { return FramingSettings(); };
};
