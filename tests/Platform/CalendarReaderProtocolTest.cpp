#include "Platform/CalendarReaderProtocol.h"

#include <gtest/gtest.h>

namespace {

// One result frame holding one event of the given calendar colour, as the
// reader would write it, taken back as Kivo reads it.
std::optional<CalendarOccurrence> roundTrip(const QString& colour)
{
    CalendarReaderProtocol::FileResult result;
    result.index = 0;
    CalendarOccurrence occurrence;
    occurrence.uid = QStringLiteral("a");
    occurrence.title = QStringLiteral("Standup");
    occurrence.start = QDateTime(QDate(2026, 3, 3), QTime(9, 0), QTimeZone(QByteArray("Europe/Berlin")));
    occurrence.end = occurrence.start.addSecs(900);
    occurrence.calendarColor = colour;
    result.events.append(occurrence);
    QByteArray buffer = CalendarReaderProtocol::encodeResult(result);
    QList<CalendarReaderProtocol::Frame> frames;
    if (!CalendarReaderProtocol::takeFrames(buffer, frames, 1) || frames.size() != 1
        || frames.first().result.events.size() != 1)
        return std::nullopt;
    return frames.first().result.events.first();
}

TEST(CalendarReaderProtocol, CalendarColoursTravelOnlyAsHexTriplets)
{
    const struct {
        const char* colour;
        bool accepted;
    } cases[] = {
        {"", true}, {"#3A7BD5", true}, {"#3a7bd5", true},
        // The reader writes nothing else; anything else is a reader gone wrong.
        {"#3A7BD", false}, {"#3A7BD5FF", false}, {"#3A7BDG", false}, {"teal", false},
        {"#\xd9\xa3\xd9\xa3\xd9\xa3\xd9\xa3\xd9\xa3\xd9\xa3", false}, // six Arabic-Indic digits
    };
    for (const auto& c : cases) {
        const QString colour = QString::fromUtf8(c.colour);
        SCOPED_TRACE(colour.toStdString());
        const std::optional<CalendarOccurrence> read = roundTrip(colour);
        ASSERT_EQ(read.has_value(), c.accepted);
        if (read) {
            EXPECT_EQ(read->calendarColor, colour);
            EXPECT_EQ(read->title, QStringLiteral("Standup"));
            EXPECT_EQ(read->start, QDateTime(QDate(2026, 3, 3), QTime(8, 0), QTimeZone::utc()));
        }
    }
}

} // namespace
