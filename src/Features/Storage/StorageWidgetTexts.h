#pragma once

#include "Features/Storage/StorageVolume.h"

#include <QColor>
#include <QString>
#include <optional>

// What the storage widget writes and which colours its bars take, apart from
// the drawing, so every rule can be checked on its own.
namespace StorageWidgetTexts {

// The caption at the head of the widget.
QString header();

// Used space of a volume as a share of its capacity: max(total - free, 0) /
// total, limited to 0...1; 0 for a volume without capacity.
double usedFraction(const StorageVolume& volume);
// The used share in whole percent, rounded half away from zero; 0 for a
// volume without capacity.
int usedPercent(const StorageVolume& volume);

// "<used> used · <percent>%".
QString usageText(const StorageVolume& volume);
// "free of <total>", beside the large free figure.
QString freeOfText(const StorageVolume& volume);
// "<free> free", on the row of another volume.
QString otherFreeText(const StorageVolume& volume);
// Free space now against yesterday's reading; nothing without a reading.
std::optional<QString> changeText(qint64 freeNow, std::optional<qint64> freeYesterday);
// The hover help of an eject button.
QString ejectHelp(const StorageVolume& volume);

// The bar's fill: red above 95 % used, amber above 85 %, else the accent.
QColor fillColour(double fraction, const QColor& accent);
QColor nearlyFullColour();
QColor fillingUpColour();
// The fill's width in a bar: the bar's width times the fraction, never
// narrower than the bar is high; a fraction that is not a number counts as 0.
double fillWidth(double barWidth, double barHeight, double fraction);

// The symbol beside another volume: a network, removable or fixed drive.
QString otherIcon(const StorageVolume& volume);

} // namespace StorageWidgetTexts
