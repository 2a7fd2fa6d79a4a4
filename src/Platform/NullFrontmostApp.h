#pragma once

#include "Platform/FrontmostApp.h"

// Where no X11 desktop is there, no app is ever frontmost.
class NullFrontmostApp : public FrontmostApp
{
public:
    std::optional<RunningApp> frontmost() override { return std::nullopt; }
};
