#pragma once

#include "Models/BatteryInfo.h"
#include "Models/DesktopCategory.h"
#include "Models/DesktopSummary.h"
#include "Models/DiskInfo.h"
#include "Models/NetworkThroughput.h"
#include "Models/SystemLoad.h"
#include "Ui/ChipGrid.h"

#include <QList>

// What the Desktop-folder and machine widgets show, from the model alone.
namespace MachineTexts {

// The symbol of a category's chip.
QString categorySymbol(DesktopCategory category);
// "1 screenshot", "3 images", "1 media file", "2 media", ...
QString categoryCount(DesktopCategory category, qint64 count);
// One chip per category with at least one item, in category order.
QList<ChipGrid::Item> desktopChips(const DesktopSummary& desktop);

// Byte counts the way memory sizes are shown: 1024-based units, and only
// kilobytes, megabytes and gigabytes. 0 reads "Zero KB"; anything else takes
// the largest of those units it reaches (at least KB), with no fraction
// digits for KB, one for MB and two for GB, rounded half up on the exact
// count, trailing zeros dropped ("512 KB", "1.2 MB", "1.5 GB"). A count that
// rounds up to 1024 of a unit moves to the next one. Negative counts read as
// the magnitude with a leading "-".
QString memoryStyleBytes(qint64 bytes);

// The network chip: the Wi-Fi name (or "Network"), " · ↓" and the download
// rate per second, e.g. "Home · ↓1.2 MB/s". A rate that is no number, is
// negative or lies beyond the 64-bit range is a sampling fault, not a speed:
// it reads as an en dash ("Home · ↓–").
QString wifiText(const NetworkThroughput& network);

// The six machine chips, in their fixed order.
QList<ChipGrid::Item> machineChips(const BatteryInfo& battery, const SystemLoad& load, const DiskInfo& disk,
    const NetworkThroughput& network, double uptimeSeconds);

} // namespace MachineTexts
