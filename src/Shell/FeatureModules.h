#pragma once

#include "Surface/FeatureModule.h"

#include <memory>
#include <vector>

class AppState;

// The one list of the program's features. A new feature is one line here.
namespace FeatureModules {

// Every feature, built on the program's own services, in registration order.
std::vector<std::unique_ptr<FeatureModule>> production(AppState& state);

} // namespace FeatureModules
