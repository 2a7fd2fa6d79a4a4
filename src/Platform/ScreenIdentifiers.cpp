#include "Platform/ScreenIdentifiers.h"

#include "Platform/EdidInfo.h"

#include <QHash>

QStringList ScreenIdentifiers::assign(const QList<Source>& sources)
{
    QStringList ids;
    ids.reserve(sources.size());
    for (const Source& source : sources) {
        if (const auto edid = EdidInfo::parse(source.edid))
            ids.append(edid->identifier());
        else if (!source.outputName.isEmpty())
            ids.append(source.outputName);
        else
            ids.append(QStringLiteral("main"));
    }

    QHash<QString, int> counts;
    for (const QString& id : ids)
        ++counts[id];
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (counts.value(ids[i]) < 2 || sources[i].outputName.isEmpty() || ids[i] == sources[i].outputName)
            continue;
        ids[i] += QLatin1Char('@') + sources[i].outputName;
    }

    // Whatever still collides (no output names to go by) is numbered in order,
    // the first keeping its plain form.
    QHash<QString, int> seen;
    for (QString& id : ids) {
        const int n = seen[id]++;
        if (n > 0)
            id += QLatin1Char('-') + QString::number(n + 1);
    }
    return ids;
}
