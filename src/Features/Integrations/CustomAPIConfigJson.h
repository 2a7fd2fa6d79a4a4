#pragma once

#include "Models/CustomAPIConfig.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <optional>

// The stored form of the custom endpoints: one JSON array of objects with
// "id", "name", "urlString", "headers" and "fields". Records of the earlier
// one-header, one-value form ("headerLine", "jsonPath") are read into the
// new form. Each element is decoded on its own, so one unreadable record
// never takes the others with it.
class CustomAPIConfigJson
{
public:
    CustomAPIConfigJson() = delete;

    static QJsonObject encode(const CustomAPIConfig& config);
    static std::optional<CustomAPIConfig> decode(const QJsonObject& object);

    static QByteArray encodeList(const QList<CustomAPIConfig>& configs);
    // `dropped` counts the elements that could not be read.
    static QList<CustomAPIConfig> decodeList(const QByteArray& json, int* dropped = nullptr);
};
