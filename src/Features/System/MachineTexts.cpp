/*
 * Builds the chips for desktop contents and machine status, and formats byte counts in binary
 * units. The category table supplies symbols, words and chip order through rowOf() and
 * desktopChips(). memoryStyleBytes() picks a unit, lets scaled() round in whole numbers, then
 * places the decimal point itself. wifiText() uses it for the download rate after ruling out
 * values that a 64-bit integer cannot hold.
 */
#include "Features/System/MachineTexts.h"

#include "Ui/Framing/InlineSeparator.h"
#include "Ui/Framing/StatFraming.h"

#include <array>
#include <cmath>

namespace {

struct CategoryRow {
    DesktopCategory category;
    const char* symbol;
    const char* singular;
    const char* plural;
};

// The order here is the order of the chips. The row for other must stay last, because rowOf()
// falls back to the last row. The array size must match the rows: a larger one would leave entries
// with null strings.
constexpr std::array<CategoryRow, 7> kCategories = {{
    {DesktopCategory::screenshots, "camera.viewfinder", "screenshot", "screenshots"},
    {DesktopCategory::images, "photo", "image", "images"},
    {DesktopCategory::documents, "doc.text", "document", "documents"},
    {DesktopCategory::archives, "archivebox", "archive", "archives"},
    {DesktopCategory::media, "play.rectangle", "media file", "media"},
    {DesktopCategory::folders, "folder", "folder", "folders"},
    {DesktopCategory::other, "doc", "other file", "other"},
}};

const CategoryRow& rowOf(DesktopCategory category)
{
    for (const CategoryRow& row : kCategories) {
        if (row.category == category)
            return row;
    }
    return kCategories.back();
}

struct BinaryUnit {
    const char* name;
    quint64 size;
    int fractionDigits;
};

// Sizes must rise from row to row, since memoryStyleBytes() climbs the table and stops at the
// first unit that is too large.
constexpr std::array<BinaryUnit, 3> kBinaryUnits = {{
    {"KB", 1ULL << 10, 0},
    {"MB", 1ULL << 20, 1},
    {"GB", 1ULL << 30, 2},
}};

constexpr quint64 powerOfTen(int exponent)
{
    quint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// magnitude in the unit, as a whole number of the last digit shown, rounded
// half up. Done as quotient and remainder so no step can overflow.
quint64 scaled(quint64 magnitude, const BinaryUnit& unit)
{
    const quint64 digits = powerOfTen(unit.fractionDigits);
    const quint64 whole = magnitude / unit.size;
    const quint64 rest = magnitude % unit.size; // below 2^30
    // Adding half of the doubled divisor rounds half up. For 1,572,864 bytes in MB, whole is 1,
    // rest is 524,288 and this gives 5, so the result is 15, meaning 1.5. A fraction that rounds
    // up to a full unit carries over in the sum below.
    const quint64 fraction = (rest * digits * 2 + unit.size) / (unit.size * 2);
    return whole * digits + fraction;
}

} // namespace

QString MachineTexts::categorySymbol(DesktopCategory category)
{
    return QString::fromLatin1(rowOf(category).symbol);
}

QString MachineTexts::categoryCount(DesktopCategory category, qint64 count)
{
    const CategoryRow& row = rowOf(category);
    // The words differ by more than an ending: one item reads "1 media file", three read "3
    // media".
    return QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(count == 1 ? row.singular : row.plural);
}

QList<ChipGrid::Item> MachineTexts::desktopChips(const DesktopSummary& desktop)
{
    QList<ChipGrid::Item> chips;
    for (const CategoryRow& row : kCategories) {
        const qint64 count = desktop.counts.value(row.category, 0);
        // A category missing from the counts reads as 0 and gets no chip.
        if (count >= 1)
            chips.append({categorySymbol(row.category), categoryCount(row.category, count)});
    }
    return chips;
}

QString MachineTexts::memoryStyleBytes(qint64 bytes)
{
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    const bool negative = bytes < 0;
    // Negating in unsigned arithmetic also works for the smallest qint64, whose magnitude of 2^63
    // does not fit in a qint64.
    const quint64 magnitude = negative ? quint64(0) - quint64(bytes) : quint64(bytes);

    size_t index = 0;
    while (index + 1 < kBinaryUnits.size() && magnitude >= kBinaryUnits[index + 1].size)
        ++index;
    quint64 value = scaled(magnitude, kBinaryUnits[index]);
    // Rounding can reach the next unit: 1,048,575 bytes round to 1024 KB, so the value is worked
    // out again from the original bytes and reads "1 MB".
    if (index + 1 < kBinaryUnits.size() && value >= 1024 * powerOfTen(kBinaryUnits[index].fractionDigits)) {
        ++index;
        value = scaled(magnitude, kBinaryUnits[index]);
    }

    const BinaryUnit& unit = kBinaryUnits[index];
    const quint64 digits = powerOfTen(unit.fractionDigits);
    QString text = QString::number(value / digits);
    if (unit.fractionDigits > 0) {
        // The padding keeps leading zeros: a value of 105 in GB splits into 1 and "05" and reads
        // "1.05". Trailing zeros are then removed, so 150 reads "1.5" and 100 reads "1".
        QString fraction = QString::number(value % digits).rightJustified(unit.fractionDigits, QLatin1Char('0'));
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        if (!fraction.isEmpty())
            text += QLatin1Char('.') + fraction;
    }
    return (negative ? QStringLiteral("-") : QString()) + text + QLatin1Char(' ') + QLatin1String(unit.name);
}

QString MachineTexts::wifiText(const NetworkThroughput& network)
{
    // The fallback covers an unset name only; a name that is set but empty stays empty.
    const QString name = network.ssid.value_or(QStringLiteral("Network"));
    const QString head = name + InlineSeparator::text() + QStringLiteral("\u2193");
    const double rate = network.downloadBytesPerSec;
    // 2^63 is exactly representable; anything from there up would not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // Converting a double outside the range of qint64 is undefined, so these rates show a dash
    // instead. A rate of 0 passes and reads "Zero KB/s", as does any fraction of a byte below 1.
    if (!std::isfinite(rate) || rate < 0 || rate >= kLimit)
        return head + QStringLiteral("\u2013");
    return head + memoryStyleBytes(qint64(rate)) + QStringLiteral("/s");
}

QList<ChipGrid::Item> MachineTexts::machineChips(const BatteryInfo& battery, const SystemLoad& load,
    const DiskInfo& disk, const NetworkThroughput& network, double uptimeSeconds)
{
    // Unlike the desktop chips, this list has the same six entries in the same order, whatever the
    // readings are.
    return {
        {QStringLiteral("battery.100"), StatFraming::battery(battery)},
        {QStringLiteral("cpu"), StatFraming::cpu(load)},
        {QStringLiteral("memorychip"), StatFraming::memory(load)},
        {QStringLiteral("internaldrive"), StatFraming::disk(disk)},
        {QStringLiteral("wifi"), wifiText(network)},
        {QStringLiteral("powercord"), StatFraming::uptime(uptimeSeconds)},
    };
}
