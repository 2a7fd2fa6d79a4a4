#pragma once

#include <QString>

// The version shown in the settings window's about section.
class UpdateChecker
{
public:
    // The application's version, or "1.0" when none is set.
    static QString currentVersion();
};
