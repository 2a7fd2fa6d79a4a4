#pragma once

#include <QString>
#include <QUuid>

// One request header of a custom endpoint.
struct HTTPHeaderEntry {
    QUuid id = QUuid::createUuid();
    QString name;
    QString value; // sent unchanged

    bool operator==(const HTTPHeaderEntry&) const = default;
};
