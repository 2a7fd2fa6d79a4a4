#pragma once

#include "Models/CustomAPIField.h"
#include "Models/HTTPHeaderEntry.h"

#include <QList>
#include <QString>
#include <QUuid>

// One JSON endpoint the user added by hand.
struct CustomAPIConfig {
    QUuid id = QUuid::createUuid(); // the fetch result carries the same id
    QString name;
    QString urlString; // exactly as typed or imported
    QList<HTTPHeaderEntry> headers; // sent in list order
    QList<CustomAPIField> fields; // shown in list order

    bool operator==(const CustomAPIConfig&) const = default;
};
