#pragma once

#include "Models/SimpleIntegrationStats.h"

#include <QString>

// The chip of a deployment state, as the deployment providers show it.
class DeployStatus
{
public:
    DeployStatus() = delete;

    // Compared exactly; callers upper-case the state first.
    static SimpleIntegrationStats::Chip chip(const QString& state);
};
