#pragma once

#include "Models/CustomAPIValue.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// The outcome of fetching one custom endpoint.
struct CustomAPIResult {
    QUuid id; // the endpoint configuration's id
    QString name;
    QList<CustomAPIValue> values; // one per field whose path was found, in field order
    std::optional<QString> error;
};
