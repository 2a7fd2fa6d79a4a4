#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The next hours and quarter-hours at one place, and the two questions its
// users ask of it: which hours are still to come, and whether rain or snow
// is falling or about to start.
struct HourlyForecast {
    // One hour from `time` to `time` + 3600 s.
    struct Hour {
        QDateTime time;
        double temperatureC = 0;
        int precipitationChance = 0; // percent
        int code = 0; // WMO weather code
        bool isDay = true;

        bool operator==(const Hour&) const = default;
    };

    // The 15 minutes that end at `time`.
    struct Quarter {
        QDateTime time;
        double precipitationMM = 0;
        double snowfallCM = 0;

        bool operator==(const Quarter&) const = default;
    };

    // What precipitationNote() found, first match wins in this order.
    struct Note {
        enum class Kind { now, startsIn, later, none };

        Kind kind = Kind::none;
        bool snow = false;
        int minutes = 0; // startsIn: 5 to 45 in steps of 5
        QDateTime start; // startsIn: when it starts, never before now
        QDateTime at; // later: the wet hour's start

        static Note nowFalling(bool snow) { return Note {Kind::now, snow, 0, {}, {}}; }
        static Note startsIn(int minutes, bool snow, const QDateTime& start)
        {
            return Note {Kind::startsIn, snow, minutes, start, {}};
        }
        static Note later(const QDateTime& at, bool snow) { return Note {Kind::later, snow, 0, {}, at}; }
        static Note nothing() { return Note {}; }

        bool operator==(const Note&) const = default;
    };

    QList<Hour> hours; // chronological; never empty in a fetched forecast
    QList<Quarter> quarters; // may be empty
    std::optional<QString> placeName;
    QDateTime fetched;

    // The hours whose hour has not ended yet, at most `count` of them.
    QList<Hour> upcoming(const QDateTime& now, int count) const;
    Note precipitationNote(const QDateTime& now) const;

    // Codes that mean something falls from the sky, and which of them snow.
    static bool isWetCode(int code);
    static bool isSnowCode(int code);

    bool operator==(const HourlyForecast&) const = default;
};
