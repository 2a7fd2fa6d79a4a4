#include "Core/TimeSpan.h"

#include <QTimeZone>
#include <gtest/gtest.h>

TEST(TimeSpan, SecondsBetweenInstants)
{
    const QDateTime start(QDate(2026, 3, 29), QTime(0, 30), QTimeZone::utc());
    const QTimeZone lisbon("Europe/Lisbon");
    struct Case {
        const char* name;
        QDateTime from;
        QDateTime to;
        double seconds;
    };
    const Case cases[] = {
        {"milliseconds kept", start, start.addMSecs(1500), 1.5},
        {"earlier is negative", start.addMSecs(1500), start, -1.5},
        {"the same instant in another zone", start, start.toTimeZone(lisbon), 0},
        // Lisbon's clocks jump from 01:00 to 02:00 that night: an hour on
        // the wall clock, a real hour between the instants as well.
        {"across a clock change", QDateTime(QDate(2026, 3, 29), QTime(0, 30), lisbon),
            QDateTime(QDate(2026, 3, 29), QTime(2, 30), lisbon), 3600},
        {"an invalid end", start, QDateTime(), 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TimeSpan::seconds(c.from, c.to), c.seconds) << c.name;
}
