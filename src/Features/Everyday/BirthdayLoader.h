#pragma once

#include "Features/Everyday/BirthdayEntry.h"
#include "Platform/ContactRecord.h"

#include <QList>
#include <QTimeZone>

// The coming birthdays among a list of contacts: today's and those of the
// next `window` days, nearest first, then by name.
namespace BirthdayLoader {

QList<BirthdayEntry> load(const QList<ContactRecord>& contacts, const QDateTime& now, int window,
    const QTimeZone& zone = QTimeZone::systemTimeZone());

// The name shown for a contact: its formatted name, else the given and
// family names, else the nickname, else the given name; the first that is
// not blank. "Someone" when none is.
QString displayName(const ContactRecord& contact);

} // namespace BirthdayLoader
