#pragma once

#include "Features/Connected/DayCardPainter.h"

#include <QByteArray>
#include <QDateTime>
#include <optional>

// The day card as a picture to hand over: 1080 x 1350 pixels (the card at
// twice its size), opaque RGB with no alpha channel, tagged sRGB, as PNG.
class DayCardExporter
{
public:
    static QImage render(const DayCardData& data, DayCardPainter::Options options, const FramingSettings& framing);
    // Absent when encoding fails.
    static std::optional<QByteArray> png(
        const DayCardData& data, DayCardPainter::Options options, const FramingSettings& framing);
    // "My day 2026-12-13.png"
    static QString fileName(const QDateTime& date);
};
