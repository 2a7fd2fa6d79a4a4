#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Stable identifiers for the screens of one moment, so a choice of screen
// survives restarts and a monitor moved to another port: the monitor's own
// identity from its EDID when it has a readable one, else the name of the
// output it hangs on.
class ScreenIdentifiers
{
public:
    struct Source {
        QString outputName; // the connector, e.g. "DP-1"; may be empty
        QByteArray edid; // empty when the display server has none
    };

    // One identifier per source, in order, all different. Monitors that share
    // an identity (two units of a model that carries no serial) get their
    // output names appended, since nothing else tells them apart. A source
    // with neither an EDID nor a name is "main", numbered when repeated.
    static QStringList assign(const QList<Source>& sources);
};
