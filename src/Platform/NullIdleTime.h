#pragma once

#include "Platform/IdleTime.h"

// Where no X server or no extension is there, nobody counts as idle.
class NullIdleTime : public IdleTime
{
public:
    double secondsSinceLastInput() override { return 0; }
};
