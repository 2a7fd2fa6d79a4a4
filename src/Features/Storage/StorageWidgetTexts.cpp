/*
 * Turns volume readings into the storage widget's texts, colours, bar widths and icon names,
 * without keeping any state. The share and the percentage both start from usedBytes(), which
 * absorbs impossible readings before any division. The sizes in the texts are written by
 * StorageStore::byteText(), so this code only chooses the words around them.
 */
#include "Features/Storage/StorageWidgetTexts.h"

#include "Features/Storage/StorageStore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Free space that moved less than this since yesterday reads as unchanged.
constexpr qint64 kSameAsYesterday = 500'000'000;

// A total of 100 with 120 free gives 0 used, and with -5 free gives 100.
qint64 usedBytes(const StorageVolume& volume)
{
    // free is never above total in a sane reading, but a bad one must not
    // turn into negative use.
    return std::max<qint64>(volume.total - std::max<qint64>(volume.free, 0), 0);
}

} // namespace

QString StorageWidgetTexts::header()
{
    return QStringLiteral("COMPUTER STORAGE");
}

double StorageWidgetTexts::usedFraction(const StorageVolume& volume)
{
    // Guards the division below against a zero or negative capacity.
    if (volume.total < 1)
        return 0;
    return std::clamp(double(usedBytes(volume)) / double(volume.total), 0.0, 1.0);
}

int StorageWidgetTexts::usedPercent(const StorageVolume& volume)
{
    if (volume.total < 1)
        return 0;
    // Whole-number arithmetic, so 33.5 % rounds up exactly; the 128-bit
    // product cannot overflow for any 64-bit byte count.
    const auto used = static_cast<unsigned __int128>(std::min(usedBytes(volume), volume.total));
    const auto total = static_cast<unsigned __int128>(volume.total);
    // Adding half the divisor before dividing rounds half up: 67 used of 200 is (13400 + 200) /
    // 400 = 34, for an exact 33.5 %.
    return int((used * 200 + total) / (total * 2));
}

QString StorageWidgetTexts::usageText(const StorageVolume& volume)
{
    return StorageStore::byteText(usedBytes(volume)) + QStringLiteral(" used · ") + QString::number(usedPercent(volume))
        + QLatin1Char('%');
}

QString StorageWidgetTexts::freeOfText(const StorageVolume& volume)
{
    return QStringLiteral("free of ") + StorageStore::byteText(volume.total);
}

QString StorageWidgetTexts::otherFreeText(const StorageVolume& volume)
{
    return StorageStore::byteText(volume.free) + QStringLiteral(" free");
}

std::optional<QString> StorageWidgetTexts::changeText(qint64 freeNow, std::optional<qint64> freeYesterday)
{
    if (!freeYesterday)
        return std::nullopt;
    // Both counts are never negative, so the difference cannot overflow.
    const qint64 difference = freeNow - *freeYesterday;
    // The limit itself counts as a change: a difference of exactly 500,000,000 bytes is written
    // out.
    if (std::abs(difference) < kSameAsYesterday)
        return QStringLiteral("about the same as yesterday");
    if (difference > 0)
        return StorageStore::byteText(difference) + QStringLiteral(" more than yesterday");
    // The sign is turned round because the words "less than" already give the direction.
    return StorageStore::byteText(-difference) + QStringLiteral(" less than yesterday");
}

QString StorageWidgetTexts::ejectHelp(const StorageVolume& volume)
{
    return QStringLiteral("Eject ") + volume.name;
}

QColor StorageWidgetTexts::nearlyFullColour()
{
    return QColor::fromRgbF(1.0f, 0.42f, 0.38f);
}

QColor StorageWidgetTexts::fillingUpColour()
{
    return QColor::fromRgbF(1.0f, 0.72f, 0.35f);
}

QColor StorageWidgetTexts::fillColour(double fraction, const QColor& accent)
{
    // Both limits are exclusive and the higher one is tested first: exactly 0.95 is still amber
    // and exactly 0.85 still takes the accent.
    if (fraction > 0.95)
        return nearlyFullColour();
    if (fraction > 0.85)
        return fillingUpColour();
    return accent;
}

double StorageWidgetTexts::fillWidth(double barWidth, double barHeight, double fraction)
{
    const double width = std::isfinite(barWidth) ? std::max(barWidth, 0.0) : 0.0;
    const double height = std::isfinite(barHeight) ? std::max(barHeight, 0.0) : 0.0;
    const double share = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    // With a bar 200 wide and 6 high, a fraction of 0.5 gives 100, while 0.01 would give 2 and is
    // raised to 6. An empty share also gives 6.
    return std::max(height, width * share);
}

QString StorageWidgetTexts::otherIcon(const StorageVolume& volume)
{
    // The network test comes first, so a network volume that is also ejectable gets the network
    // symbol.
    if (volume.isNetwork)
        return QStringLiteral("network");
    if (volume.isEjectable)
        return QStringLiteral("externaldrive");
    return QStringLiteral("internaldrive");
}
