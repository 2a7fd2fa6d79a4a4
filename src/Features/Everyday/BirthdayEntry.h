#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// One coming birthday of a contact.
struct BirthdayEntry {
    QString id; // the contact's identifier
    QString name;
    QDateTime date; // the start of the birthday's day, local time
    int daysAway = 0; // whole calendar days from the load day; 0 is today
    std::optional<int> turning; // the age reached; absent without a birth year (or one before 1901)

    bool operator==(const BirthdayEntry&) const = default;
};
