#include "Models/DeviceBattery.h"

#include <QStringList>

QString DeviceBattery::symbol() const
{
    struct Row {
        QStringList words;
        QString symbol;
    };
    // First row with a word anywhere in the lower-cased name wins. "wireless"
    // only hints at earphones when nothing names the device more exactly:
    // receivers report names like "Wireless Mouse" or "Wireless Keyboard",
    // which must not get an earphone symbol.
    static const Row rows[] = {
        {{QStringLiteral("airpods"), QStringLiteral("headphone"), QStringLiteral("earbuds"), QStringLiteral("buds"),
             QStringLiteral("headset")},
            QStringLiteral("airpodspro")},
        {{QStringLiteral("mouse")}, QStringLiteral("magicmouse")},
        {{QStringLiteral("keyboard")}, QStringLiteral("keyboard")},
        {{QStringLiteral("trackpad")}, QStringLiteral("rectangle.and.hand.point.up.left")},
        {{QStringLiteral("pencil")}, QStringLiteral("pencil")},
        {{QStringLiteral("wireless")}, QStringLiteral("airpodspro")},
    };
    const QString lowered = name.toLower();
    for (const Row& row : rows) {
        for (const QString& word : row.words) {
            if (lowered.contains(word))
                return row.symbol;
        }
    }
    return QStringLiteral("battery.75");
}
