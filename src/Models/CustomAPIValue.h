#pragma once

#include <QString>
#include <QUuid>

// One value picked out of a custom endpoint's answer.
struct CustomAPIValue {
    QUuid id; // the field it comes from
    QString label;
    QString value;
};
