#pragma once

#include <QString>
#include <optional>

// A contact's birthday: month and day, and the year when one is known.
struct ContactBirthday {
    std::optional<int> year;
    int month = 0; // 1 to 12
    int day = 0; // 1 to 31

    bool operator==(const ContactBirthday&) const = default;
};

// The parts of one contact card that the app reads.
struct ContactRecord {
    QString identifier; // UID, else the file and the card's place in it
    QString formattedName; // FN
    QString givenName; // N, second component
    QString familyName; // N, first component
    QString nickname; // NICKNAME, first of the list
    std::optional<ContactBirthday> birthday;

    bool operator==(const ContactRecord&) const = default;
};
