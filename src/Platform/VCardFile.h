#pragma once

#include "Platform/ContactRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The contact cards of one vCard file (versions 3.0 and 4.0, and the plain
// parts of 2.1): folded lines, groups ("item1.BDAY"), parameters with quoted
// values and escaped texts. Only the name fields, the identifier and the
// birthday are kept; every other property, however long (a photo of many
// megabytes), is skipped without being copied. A card without its END line
// (a truncated file) is dropped, so half a birthday is never read as a whole one.
class VCardFile
{
public:
    // path names the cards that have no UID ("path#2" for the third card).
    VCardFile(const QByteArray& text, const QString& path);

    const QList<ContactRecord>& contacts() const { return m_contacts; }
    // Cards begun but not completed, or otherwise unusable.
    int brokenCards() const { return m_brokenCards; }
    bool hasCards() const { return !m_contacts.isEmpty(); }

    // A BDAY value in the forms --MMDD, --MM-DD, YYYYMMDD, YYYY-MM-DD (with or
    // without a time after "T"); nothing for any other text or an impossible
    // date. omitYear is the year a writer uses to mean "no year" (Apple's
    // X-APPLE-OMIT-YEAR parameter).
    static std::optional<ContactBirthday> parseBirthday(const QString& value, std::optional<int> omitYear);

    // Removes the vCard text escapes (\\n, \\, \\; \\\\).
    static QString unescape(const QString& text);

private:
    QList<ContactRecord> m_contacts;
    int m_brokenCards = 0;
};
