#pragma once

#include "Features/Connected/DayCardData.h"
#include "Ui/Framing/FramingSettings.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;

// Draws the day card, a fixed 540 x 675 portrait, always in dark colours
// over a backdrop made from the wallpaper's palette: the header, the hero
// figure of active time, the weather pill, where the time went (up to three
// apps) and up to three tiles of counts. The same drawing is the window's
// preview and, at twice the size, every exported picture.
class DayCardPainter
{
public:
    static constexpr double kWidth = 540;
    static constexpr double kHeight = 675;

    struct Options {
        bool showApps = true;
        bool showWeather = true;
    };

    // Where the parts landed in the last paint, in card coordinates.
    struct Layout {
        QRectF hero;
        std::optional<QRectF> weatherPill;
        std::optional<QRectF> appsBlock;
        QRectF stats;
        int tiles = 0;
    };

    static Layout paint(QPainter& painter, const DayCardData& data, Options options, const FramingSettings& framing);

    // "Started at 9:05 am, longest focus 5m in Notes"; empty when neither
    // part applies.
    static QString focusLine(const DayCardData& data, const FramingSettings& framing);
    // 9,876 below ten thousand; 12.3k from there.
    static QString compact(qint64 value);
    // The count tiles shown, as (symbol, value, label), at most three.
    struct Tile {
        QString symbol;
        QString value;
        QString label;
    };
    static QList<Tile> tiles(const DayCardData& data, const FramingSettings& framing);

    // The 96 x 96 grey noise laid over the card, the same in every run.
    static const QImage& grain();
};
