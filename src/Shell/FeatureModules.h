#pragma once

#include "Surface/FeatureModule.h"

#include <memory>
#include <vector>

class AppState;
class CalendarSource;
class Session;

// The one list of the program's features. A new feature is one line here.
namespace FeatureModules {

using List = std::vector<std::unique_ptr<FeatureModule>>;

// Every feature, built on the session's objects and the Linux services, in
// start order. The calendar source is the one the sampling reads as well.
List production(Session& session, AppState& state, CalendarSource& calendar);

// The module of type T in the list, or null.
template <typename T> T* find(const List& modules)
{
    for (const auto& module : modules) {
        if (auto* found = dynamic_cast<T*>(module.get()))
            return found;
    }
    return nullptr;
}

} // namespace FeatureModules
