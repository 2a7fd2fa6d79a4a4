#pragma once

#include <memory>

class AppState;
class PreferencesStore;
class SamplingCoordinator;

// The sampling coordinator over the session's services: the system clock
// and timers, the usage database, the input sources, UPower,
// NetworkManager, the notification service, the user's calendar files,
// GeoClue and the web services' addresses. The sources live as long as the
// coordinator.
std::unique_ptr<SamplingCoordinator> makeProductionSampling(AppState& state, PreferencesStore& prefs);
