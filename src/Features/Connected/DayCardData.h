#pragma once

#include "Ui/Palette.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

class AppState;
class PreferencesStore;

// The frozen picture of the day the card draws: captured once each time the
// day-card window opens, so the preview and every copy, file or share made
// from that window show the same numbers while sampling goes on.
struct DayCardData {
    struct App {
        QString name;
        double seconds = 0;
        QImage icon; // null when none was found
    };

    QDateTime date;
    double activeSeconds = 0;
    std::optional<QDateTime> firstActive;
    double longestFocusSeconds = 0;
    std::optional<QString> longestFocusApp;
    qint64 appSwitches = 0;
    qint64 keystrokes = 0;
    double mouseMeters = 0; // shown in the user's unit when drawn
    QList<App> apps; // at most three, most used first
    std::optional<QString> weatherText; // "21° · Partly cloudy in Lisbon"
    std::optional<QString> weatherSymbol;
    Palette palette;

    // The temperature is written in the user's unit at capture; the rest is
    // copied. Main thread.
    static DayCardData capture(const AppState& state, const PreferencesStore& prefs, const Palette& palette);
    // The first words of the weather line: the rounded temperature (halves
    // away from zero), "° · " and the description, then " in " and the place.
    static QString weatherLine(
        double temperatureC, bool imperial, const QString& description, const std::optional<QString>& place);
    // The app's icon: the file at its icon path, else the theme icon named
    // after its identifier; null when neither gives one.
    static QImage appIcon(const QString& bundleID, const std::optional<QString>& iconPath);
};
