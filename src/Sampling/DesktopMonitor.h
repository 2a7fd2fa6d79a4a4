#pragma once

#include "Models/DesktopSummary.h"

#include <QString>
#include <optional>

// Counts what lies on the user's Desktop folder (one level, hidden entries
// skipped) by kind, and how many bytes the screenshots there take. It never
// opens or changes a file.
class DesktopMonitor
{
public:
    // The XDG desktop folder.
    DesktopMonitor();
    // A given folder; absent means there is none to list.
    explicit DesktopMonitor(const std::optional<QString>& desktopPath);

    const DesktopSummary& summary() const { return m_summary; }
    const std::optional<QString>& desktopPath() const { return m_desktopPath; }

    void sample();

    // The kind of a non-folder item from its name alone; never folders.
    static DesktopCategory classify(const QString& fileName);

private:
    std::optional<QString> m_desktopPath;
    DesktopSummary m_summary;
};
