/*
 * Holds the title, icon name and colour of each mood in one table, which the lookups index by the
 * mood's raw value.
 */
#include "Features/Wellbeing/MoodLevel.h"

namespace {

struct Row {
    MoodLevel mood;
    const char* title;
    const char* icon;
    float red, green, blue;
};

// Must follow the enumerators' order without gaps, as row() does not compare the mood field.
const Row kRows[] = {
    {MoodLevel::rough, "Rough", "cloud.rain", 0.62f, 0.66f, 0.86f},
    {MoodLevel::low, "Low", "cloud", 0.70f, 0.76f, 0.88f},
    {MoodLevel::okay, "Okay", "cloud.sun", 0.86f, 0.84f, 0.72f},
    {MoodLevel::good, "Good", "sun.max", 1.0f, 0.82f, 0.50f},
    {MoodLevel::great, "Great", "sparkles", 1.0f, 0.74f, 0.62f},
};

const Row& row(MoodLevel mood)
{
    // Raw values start at 1, so great (5) reads index 4.
    return kRows[int(mood) - 1];
}

} // namespace

const std::vector<MoodLevel>& MoodLevels::all()
{
    static const std::vector<MoodLevel> moods {
        MoodLevel::rough, MoodLevel::low, MoodLevel::okay, MoodLevel::good, MoodLevel::great};
    return moods;
}

std::optional<MoodLevel> MoodLevels::fromRaw(int raw)
{
    // Rejecting other numbers before the cast keeps row() inside its five rows.
    if (raw < 1 || raw > 5)
        return std::nullopt;
    return MoodLevel(raw);
}

QString MoodLevels::title(MoodLevel mood)
{
    return QString::fromLatin1(row(mood).title);
}

QString MoodLevels::icon(MoodLevel mood)
{
    return QString::fromLatin1(row(mood).icon);
}

QColor MoodLevels::tint(MoodLevel mood)
{
    const Row& r = row(mood);
    return QColor::fromRgbF(r.red, r.green, r.blue);
}
