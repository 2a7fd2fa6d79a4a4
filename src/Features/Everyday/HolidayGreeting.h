#pragma once

#include <QString>

// A holiday's greeting on the clock: the sentence and the symbol drawn before it.
struct HolidayGreeting {
    QString text;
    QString symbol;

    bool operator==(const HolidayGreeting&) const = default;
};
