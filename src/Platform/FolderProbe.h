#pragma once

#include <QString>
#include <optional>

// Whether files can be written in a folder right now: a read-only mount, a
// folder without write permission and a full disk all look alike to the code
// that saves, which only sees its write fail. The probe writes a small
// unnamed file there, syncs it and lets it go.
class FolderProbe
{
public:
    // Why nothing can be written in the folder (the system's own text), or
    // nothing when a write went through.
    static std::optional<QString> writeProblem(const QString& folder);
};
