#pragma once

#include "Platform/AccessibilityPermissionBackend.h"

// Input-monitoring trust the test grants or withholds.
class FakeAccessibilityBackend : public AccessibilityPermissionBackend
{
public:
    bool isTrusted() override
    {
        ++checks;
        return trusted;
    }

    bool trusted = true;
    int checks = 0;
};
