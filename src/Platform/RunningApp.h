#pragma once

#include <QString>
#include <optional>

// An application as the desktop knows it: its identifier (the .desktop id,
// else what the window says of itself), its display name and its icon file.
struct RunningApp {
    QString bundleID; // empty when the window names no application
    std::optional<QString> localizedName;
    std::optional<QString> iconPath;

    bool operator==(const RunningApp&) const = default;
};
