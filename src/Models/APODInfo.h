#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The astronomy picture of the day.
struct APODInfo {
    QString title;
    QString date;
    std::optional<QByteArray> imageData;
};
