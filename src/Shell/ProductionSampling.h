#pragma once

#include <memory>

class AppState;
class CalendarSource;
class SamplingCoordinator;
class Session;

// The sampling coordinator over the session's services: the system clock
// and timers, the usage database, the input sources, UPower,
// NetworkManager, the notification service, the user's calendar files
// (through the program's one calendar source, which must outlive the
// coordinator), GeoClue and the web services' addresses. The other sources
// live as long as the coordinator.
std::unique_ptr<SamplingCoordinator> makeProductionSampling(
    Session& session, AppState& state, CalendarSource& calendars);
