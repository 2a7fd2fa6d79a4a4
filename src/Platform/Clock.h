#pragma once

#include <QDateTime>
#include <QtGlobal>

// "Now": the wall clock (dates shown and stored) and a monotonic clock (for
// measuring intervals, immune to clock changes). The program uses
// Clock::system(); tests pass a virtual clock they advance by hand.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    virtual qint64 monotonicMs() const = 0;

    static Clock& system();
};
