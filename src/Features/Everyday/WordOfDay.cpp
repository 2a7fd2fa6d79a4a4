#include "Features/Everyday/WordOfDay.h"

#include "Features/Everyday/WordListTable.h"

#include <vector>

std::span<const WordOfDay> WordOfDay::all()
{
    // A function-local static: when several threads arrive first at the same time, one builds the list and the
    // others wait for it.
    static const std::vector<WordOfDay> table = [] {
        std::vector<WordOfDay> joined;
        const std::span<const WordOfDay> parts[]
            = {WordListTable::part1(), WordListTable::part2(), WordListTable::part3()};
        std::size_t total = 0;
        for (const auto part : parts)
            total += part.size();
        joined.reserve(total);
        for (const auto part : parts)
            joined.insert(joined.end(), part.begin(), part.end());
        return joined;
    }();
    return table;
}

const WordOfDay& WordOfDay::forDate(const QDate& date)
{
    const auto table = all();
    const auto count = static_cast<qint64>(table.size());
    // Whole calendar days, not elapsed seconds, so a daylight-saving day neither skips nor repeats a word.
    // daysTo() answers 0 when the date is invalid, which lands on the first entry.
    const qint64 days = QDate(2026, 1, 1).daysTo(date);
    // C++ remainders keep the sign of the dividend; adding the count once more maps days before the start
    // onto the end of the list instead of a negative index.
    return table[static_cast<std::size_t>(((days % count) + count) % count)];
}

const WordOfDay& WordOfDay::forDate(const QDateTime& moment)
{
    return forDate(moment.toLocalTime().date());
}
