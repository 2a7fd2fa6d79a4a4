#pragma once

#include <QString>
#include <QUuid>

// One value to pick out of a custom endpoint's answer.
struct CustomAPIField {
    QUuid id = QUuid::createUuid(); // the fetched value carries the same id
    QString label;
    QString jsonPath; // dotted path into the answer

    bool operator==(const CustomAPIField&) const = default;
};
