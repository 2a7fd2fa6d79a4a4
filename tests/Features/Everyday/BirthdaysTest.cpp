/*
 * Follows a birthday from vCard bytes to the words on screen. The parser turns text into contact
 * records, the loader turns records into upcoming entries for a given moment, window and zone, and
 * the widget shows whatever the store holds. The early tests feed one stage at a time with
 * hand-made input, so a failure points at that stage. The last two write real files below a
 * temporary home and go through the contacts source, which also has to notice a file added later.
 */
#include "EverydayTestSupport.h"
#include "Features/Everyday/BirthdayLoader.h"
#include "Features/Everyday/BirthdaysWidget.h"
#include "Features/Everyday/EverydayStore.h"
#include "Platform/Defaults.h"
#include "Platform/VCardContactsSource.h"
#include "Platform/VCardFile.h"
#include "State/AppState.h"
#include "support/WaitUntil.h"

#include "support/AppTestPrinters.h"
#include "support/LogCapture.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The body has to bring its own line end after its last property; without it END:VCARD would be
// joined to that property and the card would never close.
QByteArray card(const QByteArray& body)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + body + "END:VCARD\r\n";
}

// Sets just the three fields the loader tests need. Nickname and given name stay empty, so a test
// of the name fallback fills them in afterwards.
ContactRecord contact(const QString& id, const QString& name, std::optional<ContactBirthday> birthday)
{
    ContactRecord record;
    record.identifier = id;
    record.formattedName = name;
    record.birthday = birthday;
    return record;
}

// A birthday is accepted or refused as a whole. 29 February passes without a year and in 2000, but
// is refused for 2001, a common year. Single-digit months, a missing day and a letter O among the
// digits are refused too, not repaired.
TEST(VCardBirthdays, TheFormsOfBday)
{
    const struct {
        const char* value;
        // The year that stands for an unknown one. With 1604 here, 1604-05-17 loses its year; with
        // nothing here the same text keeps 1604. The year 0000 is dropped either way.
        std::optional<int> omit;
        // Empty means the value was refused, which is not the same as a birthday whose year is
        // empty.
        std::optional<ContactBirthday> expected;
    } cases[] = {
        {"--0517", std::nullopt, ContactBirthday {std::nullopt, 5, 17}},
        {"--05-17", std::nullopt, ContactBirthday {std::nullopt, 5, 17}},
        {"19900517", std::nullopt, ContactBirthday {1990, 5, 17}},
        {"1990-05-17", std::nullopt, ContactBirthday {1990, 5, 17}},
        {"1990-05-17T00:00:00Z", std::nullopt, ContactBirthday {1990, 5, 17}},
        {"19900517T120000", std::nullopt, ContactBirthday {1990, 5, 17}},
        {"1604-05-17", 1604, ContactBirthday {std::nullopt, 5, 17}}, // the writer's "no year"
        {"1604-05-17", std::nullopt, ContactBirthday {1604, 5, 17}},
        {"0000-05-17", std::nullopt, ContactBirthday {std::nullopt, 5, 17}},
        {"--0229", std::nullopt, ContactBirthday {std::nullopt, 2, 29}},
        {"2000-02-29", std::nullopt, ContactBirthday {2000, 2, 29}},
        // Garbage and impossible dates give nothing.
        {"2001-02-29", std::nullopt, std::nullopt},
        {"1990-13-01", std::nullopt, std::nullopt},
        {"1990-04-31", std::nullopt, std::nullopt},
        {"--1301", std::nullopt, std::nullopt},
        {"--0000", std::nullopt, std::nullopt},
        {"1990-5-17", std::nullopt, std::nullopt},
        {"17/05/1990", std::nullopt, std::nullopt},
        {"circa 1950", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"199O-05-17", std::nullopt, std::nullopt},
        {"--05", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Names the input in a failure message, since all rows share one expectation.
        SCOPED_TRACE(c.value);
        EXPECT_EQ(VCardFile::parseBirthday(QString::fromLatin1(c.value), c.omit), c.expected);
    }
}

// Three cards in one text, each with its own difficulty: a group prefix before BDAY, a folded name
// with a marked year, and bare LF line ends with a birthday given as free text.
TEST(VCardFile, ReadsNamesIdentifiersAndGroupedBirthdays)
{
    // A fold is the line break plus one blank. The second blank before Hopper belongs to the
    // value, so unfolding gives "Grace Hopper" and not "GraceHopper".
    const QByteArray text
        = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:1\r\nFN:Ada Lovelace\r\n"
          "N:Lovelace;Ada;;;\r\nitem1.BDAY;VALUE=date:--1210\r\nEND:VCARD\r\n"
          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Grace\r\n  Hopper\r\nNICKNAME:Amazing Grace,Grandma COBOL\r\n"
          "BDAY;X-APPLE-OMIT-YEAR=1604:1604-12-09\r\nNOTE:a\\, b\\; c\r\nEND:VCARD\r\n"
          "BEGIN:VCARD\nVERSION:3.0\nFN:Escaped\\, Name\nBDAY;VALUE=text:sometime in May\nEND:VCARD\n";
    // The path is not opened here, as the bytes are passed in; it serves to name cards that have
    // no UID.
    const VCardFile file(text, QStringLiteral("/book.vcf"));
    // Stops the test on a wrong count, because the at() calls below need all three records.
    ASSERT_EQ(file.contacts().size(), 3);
    const ContactRecord& ada = file.contacts().at(0);
    EXPECT_EQ(ada.identifier, QStringLiteral("urn:uuid:1"));
    EXPECT_EQ(ada.formattedName, QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(ada.givenName, QStringLiteral("Ada"));
    EXPECT_EQ(ada.familyName, QStringLiteral("Lovelace"));
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(ada.birthday, (ContactBirthday {std::nullopt, 12, 10}));
    const ContactRecord& grace = file.contacts().at(1);
    // No UID, so the identifier is the path, a hash sign and a number. Here that is 1, the card's
    // place in the list counted from zero.
    EXPECT_EQ(grace.identifier, QStringLiteral("/book.vcf#1"));
    EXPECT_EQ(grace.formattedName, QStringLiteral("Grace Hopper")); // unfolded
    // NICKNAME holds a comma-separated list, of which the first name is kept.
    EXPECT_EQ(grace.nickname, QStringLiteral("Amazing Grace"));
    // The parameter names 1604 as the omitted year and the value starts with 1604, so day and
    // month remain and the year is empty.
    EXPECT_EQ(grace.birthday, (ContactBirthday {std::nullopt, 12, 9}));
    EXPECT_EQ(file.contacts().at(2).formattedName, QStringLiteral("Escaped, Name"));
    // An unusable birthday costs the card its birthday only; the contact itself is still listed.
    EXPECT_EQ(file.contacts().at(2).birthday, std::nullopt);
}

// Damage may cost a birthday or a whole card, but must not produce a different date. A card counts
// once its END line is reached, so text cut off after a complete BDAY line still gives no contact.
TEST(VCardFile, MalformedCardsNeverGiveAWrongBirthday)
{
    // A 10 MB photo line, folded and unfolded, next to a birthday.
    QByteArray photoFolded = "PHOTO;ENCODING=b;TYPE=JPEG:";
    QByteArray chunk(74, 'A');
    // 74 letters and the line end make 76 bytes, and the blank that opens the next folded line
    // makes 77 a turn. The division gives 137970 turns, or 10623690 bytes.
    for (int i = 0; i < 10 * 1024 * 1024 / 76; ++i)
        photoFolded += chunk + "\r\n ";
    // The loop leaves a blank at the start of a new folded line. This closes that line; otherwise
    // the BDAY after it would be taken as more of the photo.
    photoFolded += "A\r\n";
    const QByteArray photoLine = "PHOTO:" + QByteArray(10 * 1024 * 1024, 'B') + "\r\n";
    // The first ten characters alone would be a valid date. The expected result is no birthday, so
    // the parser may not read a prefix and ignore the rest.
    const QByteArray hugeBirthday = "BDAY:1990-05-17" + QByteArray(10 * 1024 * 1024, '7') + "\r\n";
    const struct {
        const char* name;
        QByteArray text;
        // How many cards survive. When a second BEGIN arrives before an END, the unfinished card
        // is dropped and the next one counts, so that row expects one contact with B's birthday, 2
        // February.
        int contacts;
        std::optional<ContactBirthday> birthday; // of the first contact
    } cases[] = {
        {"no birthday", card("FN:Nobody\r\n"), 1, std::nullopt},
        {"garbage birthday", card("FN:X\r\nBDAY:yesterday\r\n"), 1, std::nullopt},
        {"truncated inside the birthday", "BEGIN:VCARD\r\nFN:Cut\r\nBDAY:1990-05-1", 0, std::nullopt},
        {"truncated after the birthday", "BEGIN:VCARD\r\nFN:Cut\r\nBDAY:1990-05-17\r\n", 0, std::nullopt},
        {"folded photo", card("FN:Pic\r\n" + photoFolded + "BDAY:1990-05-17\r\n"), 1, ContactBirthday {1990, 5, 17}},
        {"one-line photo", card("FN:Pic\r\n" + photoLine + "BDAY:--0517\r\n"), 1,
            ContactBirthday {std::nullopt, 5, 17}},
        {"huge birthday value", card("FN:Big\r\n" + hugeBirthday), 1, std::nullopt},
        {"binary noise", QByteArray("\x00\xff\xfe BEGIN:VCARD\x00:\r\n", 18), 0, std::nullopt},
        {"no END before the next card", "BEGIN:VCARD\r\nFN:A\r\nBDAY:1990-01-01\r\n" + card("FN:B\r\nBDAY:--0202\r\n"),
            1, ContactBirthday {std::nullopt, 2, 2}},
        {"empty", QByteArray(), 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VCardFile file(c.text, QStringLiteral("/f.vcf"));
        // A wrong count ends the whole test here, so first() below is not called on an empty list.
        ASSERT_EQ(file.contacts().size(), c.contacts);
        if (c.contacts > 0) {
            EXPECT_EQ(file.contacts().first().birthday, c.birthday);
        }
    }
}

// The window includes its last day. From 2 March 2026, 30 days lead to 1 April, which is kept,
// while 2 April is left out. A birthday that fell yesterday is next due in 2027, far outside.
TEST(BirthdayLoader, WindowYearTurnAndLeapDays)
{
    const QTimeZone zone(QByteArray("Europe/Berlin"));
    // Mid-afternoon on purpose: today's birthday began at midnight, 15 hours ago, and must still
    // count as zero days away.
    const QDateTime now(QDate(2026, 3, 2), QTime(15, 0), zone);
    const QList<ContactRecord> contacts {
        contact("today", "Today Person", ContactBirthday {1990, 3, 2}),
        contact("in30", "Thirty", ContactBirthday {std::nullopt, 4, 1}),
        contact("in31", "ThirtyOne", ContactBirthday {std::nullopt, 4, 2}),
        contact("yesterday", "Yesterday", ContactBirthday {1980, 3, 1}),
        contact("leap", "Leap", ContactBirthday {2000, 2, 29}),
        contact("old", "Old", ContactBirthday {1604, 3, 5}),
        contact("none", "None", std::nullopt),
    };
    const QList<BirthdayEntry> entries = BirthdayLoader::load(contacts, now, 30, zone);
    QStringList ids;
    for (const BirthdayEntry& entry : entries)
        ids.append(entry.id);
    // Sorted by date, not by input order: "old" on 5 March comes before "in30" on 1 April although
    // it was listed later.
    EXPECT_EQ(ids, QStringList({"today", "old", "in30"}));
    EXPECT_EQ(entries.at(0).daysAway, 0);
    // 2026 less 1990.
    EXPECT_EQ(entries.at(0).turning, 36);
    EXPECT_EQ(entries.at(0).date, QDate(2026, 3, 2).startOfDay(zone));
    EXPECT_EQ(entries.at(1).turning, std::nullopt); // before 1901: no year
    EXPECT_EQ(entries.at(2).daysAway, 30);

    // 29 February: the 28th in a common year, the 29th in a leap year.
    const QList<BirthdayEntry> common = BirthdayLoader::load({contact("leap", "Leap", ContactBirthday {2000, 2, 29})},
        QDateTime(QDate(2027, 2, 20), QTime(9, 0), zone), 30, zone);
    // On 20 February 2027 the next celebration is the 28th, and 2027 less 2000 gives 27.
    ASSERT_EQ(common.size(), 1);
    EXPECT_EQ(common.first().date.date(), QDate(2027, 2, 28));
    EXPECT_EQ(common.first().turning, 27);
    const QList<BirthdayEntry> leap = BirthdayLoader::load({contact("leap", "Leap", ContactBirthday {2000, 2, 29})},
        QDateTime(QDate(2028, 2, 20), QTime(9, 0), zone), 30, zone);
    EXPECT_EQ(leap.first().date.date(), QDate(2028, 2, 29));

    // On 31 December a birthday on 1 January is next year's, one day away.
    const QList<BirthdayEntry> newYear = BirthdayLoader::load({contact("jan", "Jan", ContactBirthday {1990, 1, 1})},
        QDateTime(QDate(2026, 12, 31), QTime(23, 0), zone), 30, zone);
    // The birthday is one hour off but on the next calendar day, so it is one day away. The age
    // uses the year of the birthday, 2027 less 1990, not the current year, which would give 36.
    ASSERT_EQ(newYear.size(), 1);
    EXPECT_EQ(newYear.first().daysAway, 1);
    EXPECT_EQ(newYear.first().turning, 37);
}

// The date decides first, then the name. The nameless contact on 2 June therefore leads, although
// "Someone" would come after Al and Bea by name. The two Beas stay in the order they were given.
TEST(BirthdayLoader, OrderAndNames)
{
    const QTimeZone zone = QTimeZone::utc();
    const QDateTime now(QDate(2026, 6, 1), QTime(9, 0), zone);
    // A formatted name of blanks and a tab counts as no name, so the nickname is used. With no
    // nickname the given name follows, and "Someone" when nothing is left.
    ContactRecord blank = contact("blank", "  \t ", ContactBirthday {std::nullopt, 6, 3});
    blank.nickname = QStringLiteral("Nick");
    ContactRecord given = contact("given", QString(), ContactBirthday {std::nullopt, 6, 3});
    given.givenName = QStringLiteral("Zoe");
    const QList<ContactRecord> contacts {
        contact("b1", "Bea", ContactBirthday {std::nullopt, 6, 3}),
        contact("a", "Al", ContactBirthday {std::nullopt, 6, 3}),
        contact("b2", "Bea", ContactBirthday {std::nullopt, 6, 3}),
        blank,
        given,
        contact("nobody", QString(), ContactBirthday {std::nullopt, 6, 2}),
    };
    const QList<BirthdayEntry> entries = BirthdayLoader::load(contacts, now, 30, zone);
    QStringList order;
    // Joins identifier and shown name, so one comparison checks both the order and the fallback.
    for (const BirthdayEntry& entry : entries)
        order.append(entry.id + u':' + entry.name);
    EXPECT_EQ(order, QStringList({"nobody:Someone", "a:Al", "b1:Bea", "b2:Bea", "blank:Nick", "given:Zoe"}));
}

// Checks the two text helpers alone first, then takes one store through its states while a desktop
// and a notch widget watch it.
TEST(BirthdaysWidget, InitialsSubtitlesAndStates)
{
    // The first letters of the first two words, in capitals: four words give AK, not AB. A name
    // without letters gives a question mark.
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {{"ada king lovelace byron", "AK"}, {"Someone", "S"}, {"   ", "?"}, {"", "?"}, {"émile zola", "ÉZ"}};
    for (const auto& c : cases)
        EXPECT_EQ(BirthdaysWidget::initials(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials)) << c.name;

    BirthdayEntry entry;
    // Age and distance together choose among four wordings, so the one entry is changed step by
    // step through all combinations.
    entry.turning = 30;
    entry.daysAway = 0;
    EXPECT_EQ(BirthdaysWidget::subtitle(entry), QStringLiteral("Turns 30 today"));
    entry.daysAway = 3;
    EXPECT_EQ(BirthdaysWidget::subtitle(entry), QStringLiteral("Turns 30"));
    entry.turning.reset();
    EXPECT_EQ(BirthdaysWidget::subtitle(entry), QStringLiteral("Birthday"));
    entry.daysAway = 0;
    EXPECT_EQ(BirthdaysWidget::subtitle(entry), QStringLiteral("Say happy birthday"));

    ScopedTimeZone local("UTC");
    AppState state(QDateTime(QDate(2026, 6, 1), QTime(9, 0), QTimeZone::utc()));
    // The second access value is the one for contacts. It starts as not yet decided, and
    // setContactsAccess moves it on below.
    EverydayStore store(EverydayAccess::granted, EverydayAccess::notDetermined);
    // The two widgets differ in the flag alone. Without access, the desktop one names the vCard
    // folder and has no button, while the notch one offers a button.
    BirthdaysWidget desktop(Palette::sceneStandIn(), false, state, store);
    BirthdaysWidget notch(Palette::sceneStandIn(), true, state, store);
    EXPECT_TRUE(desktop.shownTexts().contains(QStringLiteral("From vCards in ~/.contacts")));
    EXPECT_EQ(desktop.accessButton(), nullptr);
    EXPECT_TRUE(notch.shownTexts().contains(QStringLiteral("See birthdays from Contacts")));
    ASSERT_NE(notch.accessButton(), nullptr);

    // Access without a list yet means the search is still running. Events are processed after each
    // store change so that a queued update has reached the widgets before their texts are read.
    store.setContactsAccess(EverydayAccess::granted);
    QCoreApplication::processEvents();
    EXPECT_TRUE(desktop.shownTexts().contains(QStringLiteral("Looking through Contacts")));
    EXPECT_EQ(notch.accessButton(), nullptr);
    // An empty list has two meanings, and the flag tells them apart: true for a failed read, false
    // for nobody in the window.
    store.setBirthdays({}, true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(desktop.shownTexts().contains(QStringLiteral("Your contacts could not be read")));
    store.setBirthdays({}, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(desktop.shownTexts().contains(QStringLiteral("No birthdays in the next 30 days")));

    QList<BirthdayEntry> seven;
    for (int i = 0; i < 7; ++i) {
        BirthdayEntry e;
        e.id = QString::number(i);
        e.name = QStringLiteral("Person %1").arg(i);
        e.daysAway = i;
        // The date has to agree with daysAway, so both grow by one per entry: entry 0 is 1 June,
        // entry 6 is 7 June.
        e.date = QDate(2026, 6, 1 + i).startOfDay(QTimeZone::utc());
        seven.append(e);
    }
    store.setBirthdays(seven, false);
    QCoreApplication::processEvents();
    QStringList shown = desktop.shownTexts();
    EXPECT_TRUE(shown.contains(QStringLiteral("Next 30 days")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Today")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Tomorrow")));
    EXPECT_TRUE(shown.contains(QStringLiteral("in 2 days")));
    // Seven entries less the five that are shown.
    EXPECT_TRUE(shown.contains(QStringLiteral("+2 more this month")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Person 5")));

    // The next day drops yesterday's entry without a reload.
    state.setNow(QDateTime(QDate(2026, 6, 2), QTime(0, 1), QTimeZone::utc()));
    QCoreApplication::processEvents();
    // shown is a copy of the earlier texts and has to be fetched again. Six entries remain, five
    // are listed, and the last line now counts one.
    shown = desktop.shownTexts();
    EXPECT_FALSE(shown.contains(QStringLiteral("Person 0")));
    EXPECT_TRUE(shown.contains(QStringLiteral("+1 more this month")));

    // Refusal is worded for the notch widget only as something to change in Settings; the desktop
    // one does not send the user there.
    store.setContactsAccess(EverydayAccess::denied);
    QCoreApplication::processEvents();
    EXPECT_TRUE(notch.shownTexts().contains(QStringLiteral("Allow Contacts access in Settings")));
    EXPECT_TRUE(notch.shownTexts().contains(QStringLiteral("Open Settings")));
    EXPECT_FALSE(desktop.shownTexts().contains(QStringLiteral("Open Settings")));
}

// Gives each test its own defaults and an empty home that is deleted with the fixture, so no files
// carry over between tests.
struct ContactFolders : ::testing::Test {
    QTemporaryDir home;
    Defaults defaults;

    // A failed assertion here leaves this function but not the calling test. The file is closed
    // when the function returns, so its text is on disk before the caller goes on.
    void write(const QString& relative, const QByteArray& text)
    {
        const QString path = home.path() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

// Permission is inferred from the disk: no vCards is undecided, a readable one is granted, and an
// unreadable one is denied. One source object gives all three answers, so the status must follow
// the files and not be kept from the first call.
TEST_F(ContactFolders, AccessFollowsTheFiles)
{
    VCardContactsSource source(defaults, home.path());
    EXPECT_EQ(source.status(), AuthorizationStatus::notDetermined);
    write(QStringLiteral(".contacts/book/a.vcf"), card("FN:A\r\nBDAY:--0101\r\n"));
    EXPECT_EQ(source.status(), AuthorizationStatus::granted);
    // An empty permission set takes away the owner's right to read as well.
    QFile::setPermissions(home.path() + QStringLiteral("/.contacts/book/a.vcf"), QFileDevice::Permissions());
    // An account such as root can read the file regardless of its permissions. The denied state
    // cannot be brought about then, so the test stops here as skipped.
    if (QFile(home.path() + QStringLiteral("/.contacts/book/a.vcf")).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    EXPECT_EQ(source.status(), AuthorizationStatus::denied);
    const ContactsFetch fetch = source.read(source.sources());
    EXPECT_TRUE(fetch.failed());
    // The file is reported by name as unreadable, which lets a caller tell this apart from a
    // source with no contacts.
    EXPECT_EQ(fetch.unreadableFiles.size(), 1);
}

TEST_F(ContactFolders, ReadsVdirFoldersAndListedFilesAndNotices)
{
    LogCapture log; // the file without a card is reported
    write(QStringLiteral(".contacts/friends/1.vcf"), card("UID:1\r\nFN:One\r\nBDAY:1990-01-01\r\n"));
    write(QStringLiteral(".contacts/friends/2.vcf"), card("UID:2\r\nFN:Two\r\n"));
    write(QStringLiteral("elsewhere/work.vcf"),
        card("UID:3\r\nFN:Three\r\nBDAY:--0303\r\n") + card("UID:4\r\nFN:Four\r\n"));
    write(QStringLiteral(".contacts/friends/junk.vcf"), "this is not a card");
    // Adds files outside the contacts folder. Only the absolute path is taken; the relative one is
    // ignored, which leaves two sources, the folder and work.vcf.
    defaults.setArray(VCardContactsSource::sourcesKey,
        QJsonArray {home.path() + QStringLiteral("/elsewhere/work.vcf"), QStringLiteral("relative/ignored.vcf")});
    VCardContactsSource source(defaults, home.path());
    EXPECT_EQ(source.sources().size(), 2);
    const ContactsFetch fetch = source.read(source.sources());
    QStringList ids;
    for (const ContactRecord& record : fetch.contacts)
        ids.append(record.identifier);
    // The order in which a folder's files are read is not being tested, so the identifiers are
    // sorted first.
    ids.sort();
    EXPECT_EQ(ids, QStringList({"1", "2", "3", "4"}));
    // The junk file marks the fetch as failed, yet the four good contacts are still delivered. A
    // caller must not take failed() to mean an empty result.
    EXPECT_EQ(fetch.invalidFiles.size(), 1);
    EXPECT_TRUE(fetch.failed());

    int changes = 0;
    QObject::connect(&source, &ContactsSource::contactsChanged, [&] { ++changes; });
    write(QStringLiteral(".contacts/friends/5.vcf"), card("UID:5\r\nFN:Five\r\n"));
    // The change is noticed from outside, some time after the write, so the test waits up to five
    // seconds for at least one signal. The number of signals is left open.
    EXPECT_TRUE(waitUntil([&] { return changes > 0; }, 5000));
    EXPECT_EQ(source.read(source.sources()).contacts.size(), 5);
    EXPECT_FALSE(log.warnings().isEmpty());
}

} // namespace
