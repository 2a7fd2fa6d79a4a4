/*
 * Turns contact records into a sorted list of coming birthdays. The loader fixes today's date in
 * the chosen zone, looks for a contact's next birthday in this year and the following one, drops
 * what lies beyond the window, and sorts the rest by distance and name. It keeps no state, so
 * daysAway holds for the day of the given now and is not updated later.
 */
#include "Features/Everyday/BirthdayLoader.h"

#include <algorithm>
#include <array>

namespace {

bool isBlank(const QString& text)
{
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

// The birthday's date in a year; 29 February falls on the 28th in a year
// without it.
QDate birthdayIn(int year, const ContactBirthday& birthday)
{
    int day = birthday.day;
    if (birthday.month == 2 && day == 29 && QDate(year, 2, 1).daysInMonth() == 28)
        day = 28;
    // Other impossible dates, such as 31 April, give an invalid QDate, which load tests for.
    return QDate(year, birthday.month, day);
}

} // namespace

QString BirthdayLoader::displayName(const ContactRecord& contact)
{
    QString joined = contact.givenName;
    if (!contact.familyName.isEmpty())
        joined = joined.isEmpty() ? contact.familyName : joined + u' ' + contact.familyName;
    const std::array<const QString*, 4> candidates {
        &contact.formattedName, &joined, &contact.nickname, &contact.givenName};
    for (const QString* candidate : candidates) {
        if (!isBlank(*candidate))
            return *candidate;
    }
    return QStringLiteral("Someone");
}

QList<BirthdayEntry> BirthdayLoader::load(
    const QList<ContactRecord>& contacts, const QDateTime& now, int window, const QTimeZone& zone)
{
    const QTimeZone z = zone.isValid() ? zone : QTimeZone::systemTimeZone();
    const QDate today = now.toTimeZone(z).date();
    QList<BirthdayEntry> entries;
    if (!today.isValid())
        return entries;
    for (const ContactRecord& contact : contacts) {
        if (!contact.birthday || contact.birthday->month < 1 || contact.birthday->day < 1)
            continue;
        const ContactBirthday& birthday = *contact.birthday;
        QDate coming;
        // On 30 December 2024 a birthday on 2 January has already passed in 2024, so the 2025 date
        // is taken, 3 days away. A birthday today still counts as coming.
        for (const int year : {today.year(), today.year() + 1}) {
            const QDate candidate = birthdayIn(year, birthday);
            if (candidate.isValid() && candidate >= today) {
                coming = candidate;
                break;
            }
        }
        if (!coming.isValid())
            continue;
        const qint64 daysAway = today.daysTo(coming);
        // The window's last day is included: 30 days away passes a window of 30.
        if (daysAway > window)
            continue;
        BirthdayEntry entry;
        entry.id = contact.identifier;
        entry.name = displayName(contact);
        entry.date = coming.startOfDay(z);
        entry.daysAway = int(daysAway);
        // Years before 1901 are writers' placeholders for "no year".
        if (birthday.year && *birthday.year >= 1901)
            entry.turning = coming.year() - *birthday.year;
        entries.append(entry);
    }
    // Contacts with the same day and name keep their input order. Normalizing lets a composed and
    // a decomposed accent compare as equal.
    std::stable_sort(entries.begin(), entries.end(), [](const BirthdayEntry& a, const BirthdayEntry& b) {
        if (a.daysAway != b.daysAway)
            return a.daysAway < b.daysAway;
        return a.name.normalized(QString::NormalizationForm_C) < b.name.normalized(QString::NormalizationForm_C);
    });
    return entries;
}
