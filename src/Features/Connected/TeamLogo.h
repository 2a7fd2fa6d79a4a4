#pragma once

#include "Ui/Palette.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;
class TeamLogoCache;

// A round team logo: the cached image when there is one, otherwise the
// first letter of the fallback on a faint circle while the cache loads it.
class TeamLogo
{
public:
    // Asks the cache for a logo it does not hold yet.
    static void paint(QPainter& painter, const QRectF& rect, const std::optional<QString>& url, const QString& fallback,
        const QColor& tone, TeamLogoCache& cache);
};
