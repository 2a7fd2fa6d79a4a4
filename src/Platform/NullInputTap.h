#pragma once

#include "Platform/InputTap.h"

// Where there is no X11 desktop nothing can be counted.
class NullInputTap : public InputTap
{
public:
    bool start() override { return false; }
    bool isRunning() const override { return false; }
};
