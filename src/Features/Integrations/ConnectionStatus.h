#pragma once

#include "Models/IntegrationConnection.h"
#include "Ui/Framing/FramingSettings.h"

#include <QString>
#include <optional>

class AppState;

// The one-line status of an account in its editor: a summary of the last
// fetch's figures, or that fetch's error, or nothing before a usable result.
class ConnectionStatus
{
public:
    ConnectionStatus() = delete;

    struct Line {
        QString text;
        bool isError = false;
    };

    static std::optional<Line> of(
        const IntegrationConnection& connection, const AppState& state, const FramingSettings& framing);
};
