/*
 * Checks the word list and the rule that gives each day its word. The form checks run over the
 * whole table, field by field, while samples pin certain words to their positions. The date tests
 * then look at positions alone: days are counted from 1 January 2026 and wrap around after the
 * last entry, forwards and backwards. Moments go through the local time zone first, so their tests
 * run in a fixture that sets the zone and restores it. Adding, removing or moving an entry shifts
 * the days after it and the numbers expected here.
 */
#include "Features/Everyday/WordOfDay.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The length of one lap in days. The positions in the date tables below are worked out for this
// number, so it cannot be changed alone.
constexpr std::size_t kEntryCount = 884;

bool isAsciiText(std::string_view text)
{
    for (const char c : text) {
        // A byte outside ASCII fails whether char is signed or not: 0xC3 is either -61, below
        // 0x20, or 195, above 0x7e. Empty text passes here, so emptiness has to be tested
        // separately.
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    return true;
}

// Answers false for empty text, and the word and syllable checks rely on that: the empty part in
// "a--b" or "a-" is then refused without a test of its own.
bool allOf(std::string_view text, int (*test)(int))
{
    if (text.empty())
        return false;
    for (const char c : text) {
        // The character functions of the C library accept only values of unsigned char and EOF, so
        // a negative char must not be handed on.
        if (!test(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// Keeps empty parts: "a--b" gives "a", "" and "b", and a text without a hyphen gives itself as the
// one part. The parts are views into the caller's text and must not outlive it.
std::vector<std::string_view> splitOnHyphens(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t dash = text.find('-'); dash != std::string_view::npos; dash = text.find('-', start)) {
        parts.push_back(text.substr(start, dash - start));
        start = dash + 1;
    }
    // Adds what follows the last hyphen. If the text ends in one, start equals its size, which
    // substr accepts and answers with an empty part.
    parts.push_back(text.substr(start));
    return parts;
}

// Each check answers the first rule the field breaks, or nothing when it keeps them all.
std::optional<std::string> wordFault(std::string_view word)
{
    // Bytes are counted, which equals characters because entryFault has already refused anything
    // but ASCII. The limit is reached exactly by "higgledy-piggledy": 8 + 1 + 8 = 17.
    if (word.size() > 17)
        return "longer than 17 characters";
    const auto parts = splitOnHyphens(word);
    if (parts.size() > 2)
        return "more than one hyphen";
    for (const auto part : parts) {
        if (!allOf(part, [](int c) { return c >= 'a' && c <= 'z' ? 1 : 0; }))
            return "not lower-case letters (or an empty part around a hyphen)";
    }
    return std::nullopt;
}

// Checks the spelling for pronunciation, in which capitals mark the stressed syllable.
// "dee-fen-uh-STRAY-shun" has 21 characters, five syllables and one in capitals, so it passes.
std::optional<std::string> sayFault(std::string_view say)
{
    if (say.size() > 25)
        return "longer than 25 characters";
    const auto syllables = splitOnHyphens(say);
    if (syllables.size() > 7)
        return "more than 7 syllables";
    int stressed = 0;
    for (const auto syllable : syllables) {
        const bool lower = allOf(syllable, [](int c) { return c >= 'a' && c <= 'z' ? 1 : 0; });
        const bool upper = allOf(syllable, [](int c) { return c >= 'A' && c <= 'Z' ? 1 : 0; });
        // Catches mixed case such as "Stray" and also an empty syllable, for which both tests
        // answer false. After this a syllable is wholly one or the other, so counting the upper
        // ones counts the stresses.
        if (!lower && !upper)
            return "syllable '" + std::string(syllable) + "' is neither all lower nor all upper case letters";
        stressed += upper ? 1 : 0;
    }
    // Holds for words of one syllable too, so these must be written in capitals throughout.
    if (stressed != 1)
        return std::to_string(stressed) + " stressed syllables instead of one";
    return std::nullopt;
}

std::optional<std::string> kindFault(std::string_view kind)
{
    // The views point at string literals, which last as long as the program, so keeping the set
    // between calls is fine. Matching is by exact case.
    static const std::set<std::string_view> kinds = {"noun", "adjective", "verb", "adverb"};
    if (!kinds.contains(kind))
        return "unknown part of speech '" + std::string(kind) + "'";
    return std::nullopt;
}

std::optional<std::string> meaningFault(std::string_view meaning)
{
    // Both ends are allowed, 7 as well as 75. This has to come first, because front() and back()
    // below need text that is not empty.
    if (meaning.size() < 7 || meaning.size() > 75)
        return "length " + std::to_string(meaning.size()) + " outside 7 to 75";
    if (!std::isupper(static_cast<unsigned char>(meaning.front())))
        return "does not start with a capital letter";
    // Must hold before the search below may leave out the last character. That search also refuses
    // a stop inside an abbreviation, such as "e.g.", so meanings have to do without them.
    if (meaning.back() != '.')
        return "does not end with a full stop";
    // One sentence: nothing before the final full stop may end a sentence.
    if (meaning.substr(0, meaning.size() - 1).find_first_of(".!?") != std::string_view::npos)
        return "more than one sentence";
    return std::nullopt;
}

// Runs the fields in order and answers the first fault with the field's name before it, so an
// entry with two faults shows the second only once the first is mended.
std::optional<std::string> entryFault(const WordOfDay& entry)
{
    const struct {
        const char* name;
        const char* value;
        std::optional<std::string> (*check)(std::string_view);
    } fields[] = {
        {"word", entry.word, wordFault},
        {"say", entry.say, sayFault},
        {"kind", entry.kind, kindFault},
        {"meaning", entry.meaning, meaningFault},
    };
    for (const auto& field : fields) {
        // The null test must come first, as reading the character or making a string_view from the
        // pointer needs a valid one. The checks after it can count on text that is not empty.
        if (field.value == nullptr || *field.value == '\0')
            return std::string(field.name) + " is empty";
        if (!isAsciiText(field.value))
            return std::string(field.name) + " is not plain ASCII";
        if (auto fault = field.check(field.value))
            return std::string(field.name) + ": " + *fault;
    }
    return std::nullopt;
}

// Finds the position by address and not by text, so the entry must be a reference into the table
// itself; a copy would give a meaningless number. This also relies on all() giving the same
// storage at each call.
std::size_t indexOf(const WordOfDay& entry)
{
    return static_cast<std::size_t>(&entry - WordOfDay::all().data());
}

} // namespace

TEST(WordOfDayListTest, EveryEntryKeepsTheFormOfEachField)
{
    const auto table = WordOfDay::all();
    // Ends the test at once on a wrong length, since a list of another size would make the
    // findings below hard to read.
    ASSERT_EQ(table.size(), kEntryCount);
    int hyphenated = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // A fault is recorded without stopping, so one run names every entry that breaks a rule.
        // Only entries without a fault reach the hyphen count, so a broken hyphenated word lowers
        // that count as well.
        if (const auto fault = entryFault(table[i]))
            ADD_FAILURE() << "entry " << i << " (" << (table[i].word ? table[i].word : "null") << "): " << *fault;
        else if (std::string_view(table[i].word).find('-') != std::string_view::npos)
            ++hyphenated;
    }
    EXPECT_EQ(hyphenated, 6) << "compound headwords with a hyphen";
}

TEST(WordOfDayListTest, CountsByPartOfSpeechAndNoRepeatedHeadword)
{
    std::map<std::string_view, int> byKind;
    std::map<std::string_view, std::size_t> firstIndex;
    const auto table = WordOfDay::all();
    for (std::size_t i = 0; i < table.size(); ++i) {
        ++byKind[table[i].kind];
        // emplace leaves an existing key untouched and returns its place, so on a repeat the
        // message can name both positions, the later one from i and the first from the map.
        const auto [it, isNew] = firstIndex.emplace(table[i].word, i);
        EXPECT_TRUE(isNew) << "'" << table[i].word << "' at " << i << " repeats entry " << it->second;
    }
    // The four numbers add up to 884, the length of the list. Comparing whole maps also fails on a
    // kind that is not among them.
    const std::map<std::string_view, int> expected = {{"noun", 506}, {"adjective", 272}, {"verb", 87}, {"adverb", 19}};
    EXPECT_EQ(byKind, expected);
}

TEST(WordOfDayListTest, FirstTenEntriesAreWordForWord)
{
    const struct {
        const char* word;
        const char* say;
        const char* kind;
        const char* meaning;
    } expected[] = {
        {"petrichor", "PET-ri-kor", "noun", "The earthy smell that rises when rain falls on dry ground."},
        {"apricity", "a-PRIS-i-tee", "noun", "The warmth of the sun on a cold winter day."},
        {"defenestration", "dee-fen-uh-STRAY-shun", "noun",
            "The act of throwing someone or something out of a window."},
        {"sonorous", "SON-er-us", "adjective", "Deep, full and pleasantly rich in sound."},
        {"quixotic", "kwik-SOT-ik", "adjective",
            "Hopelessly idealistic and romantic, in a charming but impractical way."},
        {"halcyon", "HAL-see-uhn", "adjective", "Calm, peaceful and happy, often said of a time remembered fondly."},
        {"mellifluous", "muh-LIF-loo-us", "adjective", "Sweet and smooth sounding, like flowing honey."},
        {"susurrus", "soo-SUR-us", "noun", "A soft whispering or rustling sound."},
        {"limerence", "LIM-er-ens", "noun", "The giddy, all-consuming feeling of a new crush."},
        {"serendipity", "ser-en-DIP-i-tee", "noun",
            "The happy accident of finding something good without looking for it."},
    };
    const auto table = WordOfDay::all();
    // Protects the indexing in the loop: a shorter table would otherwise be read past its end.
    ASSERT_GE(table.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        // Compares the characters; a plain comparison of two char pointers would compare
        // addresses.
        EXPECT_STREQ(table[i].word, expected[i].word);
        EXPECT_STREQ(table[i].say, expected[i].say);
        EXPECT_STREQ(table[i].kind, expected[i].kind);
        EXPECT_STREQ(table[i].meaning, expected[i].meaning);
    }
}

TEST(WordOfDayListTest, HeadwordsSitAtTheirDays)
{
    // Samples across every file the list is kept in, including each seam between them, since a slip there
    // would shift every later day's word.
    const struct {
        // Counted from zero, so it is also the number of days after 1 January 2026 on which the
        // word first appears: 365 is the word for 1 January 2027.
        std::size_t index;
        const char* word;
    } cases[] = {
        {0, "petrichor"},
        {1, "apricity"},
        {99, "whimsy"},
        {100, "capricious"},
        {219, "higgledy-piggledy"},
        {299, "facetious"},
        {300, "droll"},
        {365, "natty"},
        {450, "cachinnate"},
        {599, "periwinkle"},
        {600, "puce"},
        {624, "ultracrepidarian"},
        {700, "factotum"},
        {800, "nous"},
        {882, "unfurl"},
        {883, "vignette"},
    };
    const auto table = WordOfDay::all();
    // The highest index below is 883, so the exact length must be certain before the table is
    // read.
    ASSERT_EQ(table.size(), kEntryCount);
    for (const auto& c : cases)
        EXPECT_STREQ(table[c.index].word, c.word) << "index " << c.index;
}

TEST(WordOfDayListTest, TextAccessorsCarryTheFields)
{
    // Takes an entry whose text is pinned above, so a failure here points at the accessors and not
    // at the list.
    const WordOfDay& entry = WordOfDay::all()[2];
    EXPECT_EQ(entry.wordText(), QStringLiteral("defenestration"));
    EXPECT_EQ(entry.sayText(), QStringLiteral("dee-fen-uh-STRAY-shun"));
    EXPECT_EQ(entry.kindText(), QStringLiteral("noun"));
    EXPECT_EQ(entry.meaningText(), QStringLiteral("The act of throwing someone or something out of a window."));
}

TEST(WordOfDayForDateTest, CalendarDaysMapOntoTheList)
{
    // The index is the number of days since 1 January 2026, modulo 884 and never negative. 29
    // February 2028 is 365 + 365 + 59 = 789 days on. 1 January 1970 is 20454 days before the
    // start, which is 23 laps of 884 and 122 days more, so it lands on 884 - 122 = 762. The
    // remainder operator of C++ keeps the sign, so -1 would not become 883 by itself.
    const struct {
        QDate date;
        std::size_t index;
        const char* why;
    } cases[] = {
        {QDate(2026, 1, 1), 0, "the first day"},
        {QDate(2026, 1, 2), 1, "the next day"},
        {QDate(2026, 12, 31), 364, "the end of the first year"},
        {QDate(2027, 1, 1), 365, "one year on"},
        {QDate(2028, 2, 29), 789, "a leap day"},
        {QDate(2028, 6, 2), 883, "the last entry"},
        {QDate(2028, 6, 3), 0, "884 days on, the list starts over"},
        {QDate(2028, 6, 4), 1, "the second lap"},
        {QDate(2025, 12, 31), 883, "the day before counts back from the end"},
        {QDate(2025, 12, 30), 882, "two days before"},
        {QDate(2023, 8, 1), 0, "exactly one lap before"},
        {QDate(2023, 7, 31), 883, "one day before a whole lap back"},
        {QDate(1970, 1, 1), 762, "long before"},
        {QDate(2100, 1, 1), 508, "long after"},
        {QDate(-4000, 3, 1), 633, "a year before the common era"},
        {QDate(), 0, "an invalid date gives the first entry"},
    };
    for (const auto& c : cases) {
        const WordOfDay& entry = WordOfDay::forDate(c.date);
        EXPECT_EQ(indexOf(entry), c.index) << c.why << " (" << c.date.toString(Qt::ISODate).toStdString() << ")";
    }
}

TEST(WordOfDayForDateTest, EachDayGivesTheEntryAfterThePreviousDay)
{
    // Three laps across the start day, so the wrap in both directions is walked day by day.
    const auto table = WordOfDay::all();
    // Starts 887 days before the first day, at index 881, so the third step already crosses a lap
    // boundary. The 2652 steps then also pass the boundaries on the start day and 884 days after
    // it. The cast comes before the minus sign because kEntryCount is unsigned, and negating it
    // directly would wrap to a huge number.
    QDate day = QDate(2026, 1, 1).addDays(-static_cast<qint64>(kEntryCount) - 3);
    std::size_t previous = indexOf(WordOfDay::forDate(day));
    for (std::size_t step = 0; step < 3 * kEntryCount; ++step) {
        day = day.addDays(1);
        const std::size_t index = indexOf(WordOfDay::forDate(day));
        // Stops at the first slip, naming its day.
        ASSERT_EQ(index, (previous + 1) % table.size()) << day.toString(Qt::ISODate).toStdString();
        previous = index;
    }
}

// Moments are read in the local time zone; this fixture pins it to one with daylight saving and puts the
// previous zone back afterwards.
class WordOfDayLocalTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept apart from the value, because qgetenv gives an empty array both for a variable that
        // is unset and for one that is set to nothing.
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        m_previousZone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library read TZ again; changing the variable alone may leave the old zone in
        // use.
        tzset();
    }

    void TearDown() override
    {
        // An unset TZ means the system's own zone while an empty one is commonly taken as UTC, so
        // the two must be restored differently or later tests would run in another zone.
        if (m_hadZone)
            qputenv("TZ", m_previousZone);
        else
            qunsetenv("TZ");
        tzset();
    }

    // The moment takes the zone in force, so this is meant to be called from a test body, after
    // SetUp has run.
    static QDateTime local(int year, int month, int day, int hour, int minute)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
    }

private:
    bool m_hadZone = false;
    QByteArray m_previousZone;
};

TEST_F(WordOfDayLocalTimeTest, WordChangesAtLocalMidnight)
{
    // The local calendar date decides, not the hours gone by. Midnight on 30 March is 88 days less
    // one hour after the start, because the spring change took an hour away; dividing elapsed
    // seconds by 86400 would give 87 where 88 is right. In winter Berlin is one hour ahead of UTC,
    // so 23:30 UTC is 00:30 on the next day there and already brings the next word.
    const struct {
        QDateTime moment;
        std::size_t index;
        const char* why;
    } cases[] = {
        {local(2026, 1, 1, 0, 0), 0, "the first minute of the first day"},
        {local(2026, 1, 1, 23, 59), 0, "the last minute of the first day"},
        {local(2026, 1, 2, 0, 0), 1, "local midnight"},
        {QDateTime(QDate(2025, 12, 31), QTime(23, 30), QTimeZone::utc()), 0,
            "late on 31 December in UTC is already 1 January here"},
        {QDateTime(QDate(2026, 1, 1), QTime(23, 30), QTimeZone::utc()), 1,
            "late on 1 January in UTC is already 2 January here"},
        // Clocks go forward at 02:00 on 29 March 2026 and back at 03:00 on 25 October 2026.
        {local(2026, 3, 28, 23, 59), 86, "before the spring change"},
        {local(2026, 3, 29, 0, 30), 87, "the spring change day starts"},
        {local(2026, 3, 29, 3, 0), 87, "after the hour that does not exist"},
        {local(2026, 3, 29, 23, 59), 87, "the spring change day ends"},
        {local(2026, 3, 30, 0, 0), 88, "the day after the spring change"},
        {local(2026, 10, 25, 0, 0), 297, "the autumn change day starts"},
        {local(2026, 10, 25, 23, 59), 297, "the autumn change day, 25 hours long, ends"},
        {local(2026, 10, 26, 0, 0), 298, "the day after the autumn change"},
        {local(2025, 12, 31, 23, 59), 883, "the minute before the first day"},
        {QDateTime(), 0, "an invalid moment gives the first entry"},
    };
    for (const auto& c : cases) {
        // Passes a moment and not a date, so this takes the overload that has to find the local
        // day first.
        const WordOfDay& entry = WordOfDay::forDate(c.moment);
        EXPECT_EQ(indexOf(entry), c.index) << c.why << " (" << c.moment.toString(Qt::ISODate).toStdString() << ")";
    }
}
