#pragma once

#include <utility>
#include <vector>

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// System-symbol names ("calendar", "cloud.sun.fill", ...) mapped through one
// table to the bundled one-colour SVG icons, drawn tinted in any colour.
class Icons
{
public:
    // The resource path of the symbol's icon; the generic icon for a name
    // the table does not know.
    static QString resourcePath(const QString& symbolName);
    static bool isMapped(const QString& symbolName);
    // Symbol name -> file name under :/icons/symbols/.
    static const QHash<QString, QString>& table();
    // The table as written, one row per symbol: a symbol written twice
    // would leave one of its rows unused, which a test forbids.
    static const std::vector<std::pair<QString, QString>>& rows();

    // The icon tinted with colour (its alpha included), fitted and centred
    // in a square of `pixels` device pixels. Cached per name, size and colour.
    static QImage image(const QString& symbolName, int pixels, const QColor& colour);
    // Draws the icon fitted and centred in rect, at the painter's device
    // pixel ratio and scale.
    static void paint(QPainter& painter, const QRectF& rect, const QString& symbolName, const QColor& colour);
};
