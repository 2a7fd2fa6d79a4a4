#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Today's activity as the input and app monitors saw it.
struct ActivitySummary {
    std::optional<QDateTime> firstActive;
    std::optional<QDateTime> lastActive;
    double activeSeconds = 0;
    double machineOnSeconds = 0;
    qint64 appSwitches = 0;
    double longestFocusSeconds = 0;
    std::optional<QString> longestFocusApp;
    bool isIdle = false; // no input for more than 90 s
};
