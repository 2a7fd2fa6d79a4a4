#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>

// The Moon's phase from a short astronomical series (the lower-accuracy
// phase angle of Meeus), with no network: the elongation from the Sun, the
// lit fraction, the phase name and when it next passes a given elongation.
class MoonPhase
{
public:
    struct Info {
        double illumination = 0; // 0...1
        bool waxing = false; // elongation below 180 degrees
        double elongation = 0; // 0 <= e < 360
        QString name;
        QString symbol;

        bool operator==(const Info&) const = default;
    };

    static double elongation(const QDateTime& moment);
    static Info info(const QDateTime& moment);
    // The phase name and symbol for a lit fraction, waxing or waning.
    static std::pair<QString, QString> describe(double illumination, bool waxing);
    // The first instant after `after`, within 32 days, at which the elongation
    // passes target going up (within about a second); nothing otherwise.
    static std::optional<QDateTime> next(double target, const QDateTime& after);
};
