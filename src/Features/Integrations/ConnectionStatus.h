#pragma once

#include "Models/IntegrationConnection.h"
#include "Ui/Framing/FramingSettings.h"

#include <QDateTime>
#include <QString>
#include <optional>

class AppState;

// The one-line status of an account in its editor: a summary of the last
// fetch's figures, or that fetch's error, or nothing before a usable result.
// An error shows for every provider whose fetch can fail, also those that
// have no summary: a failing account is not on the wallpaper, and its
// editor must not leave the user thinking it is.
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

    // The error line in full: what failed, that the account is off the
    // wallpaper, and when its fetch last worked in this run ("today at
    // 9:05 am"), or that it has not since Kivo started.
    static QString failure(const QString& error, const std::optional<QDateTime>& lastWorked, const QDateTime& now,
        const FramingSettings& framing);

private:
    static std::optional<Line> stripeLine(
        const IntegrationConnection& connection, const AppState& state, const FramingSettings& framing);
    static std::optional<Line> githubLine(const IntegrationConnection& connection, const AppState& state);
    static std::optional<Line> revenueLine(
        const IntegrationConnection& connection, const AppState& state, const FramingSettings& framing);
};
