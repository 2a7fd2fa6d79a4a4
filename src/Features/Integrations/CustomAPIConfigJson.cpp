/*
 * Translates endpoint configurations to JSON for storage and back. Encoding writes the current
 * form alone, while decoding also accepts the earlier one. A record is read in a fixed order: the
 * id, the plain texts, the two lists, and last the earlier keys, which fill only a list that is
 * still empty. Both lists go through readEntry, and a wrong type in a key that is read rejects the
 * whole record. The list functions apply encode and decode to one element at a time and hold no
 * state between calls.
 */
#include "Features/Integrations/CustomAPIConfigJson.h"

#include "Core/DateCoding.h"
#include "Core/JsonFields.h"
#include "Features/Integrations/CustomAPIService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <array>

namespace {

// A nested entry: all three keys present and strings, the id a UUID.
std::optional<std::array<QString, 2>> readEntry(
    const QJsonValue& value, const char* first, const char* second, QUuid* id)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto parsed = JsonFields::uuid(object.value(QLatin1String("id")));
    const QJsonValue a = object.value(QLatin1String(first));
    const QJsonValue b = object.value(QLatin1String(second));
    // The id is written out only after all three checks, so a rejected entry leaves the caller's
    // id untouched.
    if (!parsed || !a.isString() || !b.isString())
        return std::nullopt;
    *id = *parsed;
    return std::array<QString, 2> {a.toString(), b.toString()};
}

} // namespace

// All five keys are written even when a list is empty. The earlier keys are not, so a record read
// in the old form takes the new one when it is next encoded.
QJsonObject CustomAPIConfigJson::encode(const CustomAPIConfig& config)
{
    QJsonArray headers;
    for (const HTTPHeaderEntry& header : config.headers)
        headers.append(QJsonObject {{QStringLiteral("id"), DateCoding::uuidString(header.id)},
            {QStringLiteral("name"), header.name}, {QStringLiteral("value"), header.value}});
    QJsonArray fields;
    for (const CustomAPIField& field : config.fields)
        fields.append(QJsonObject {{QStringLiteral("id"), DateCoding::uuidString(field.id)},
            {QStringLiteral("label"), field.label}, {QStringLiteral("jsonPath"), field.jsonPath}});
    return QJsonObject {{QStringLiteral("id"), DateCoding::uuidString(config.id)},
        {QStringLiteral("name"), config.name}, {QStringLiteral("urlString"), config.urlString},
        {QStringLiteral("headers"), headers}, {QStringLiteral("fields"), fields}};
}

std::optional<CustomAPIConfig> CustomAPIConfigJson::decode(const QJsonObject& object)
{
    CustomAPIConfig config;
    const QJsonValue id = object.value(QLatin1String("id"));
    // A missing or null id keeps the one the fresh config was made with. An id that is present but
    // cannot be read as a UUID rejects the record.
    if (!id.isUndefined() && !id.isNull()) {
        const auto parsed = JsonFields::uuid(id);
        if (!parsed)
            return std::nullopt;
        config.id = *parsed;
    }
    // A missing key succeeds and leaves the default in place. A null is not a string, so here,
    // unlike for the id, it rejects the record.
    const auto text = [&object](const char* key, QString* out) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined())
            return true;
        if (!value.isString())
            return false;
        *out = value.toString();
        return true;
    };
    QString headerLine;
    QString legacyPath;
    // Presence is kept apart from the text because an empty path is meaningful: it selects the
    // whole response.
    const bool hasLegacyPath = object.contains(QLatin1String("jsonPath"));
    if (!text("name", &config.name) || !text("urlString", &config.urlString) || !text("headerLine", &headerLine)
        || !text("jsonPath", &legacyPath))
        return std::nullopt;
    const QJsonValue headers = object.value(QLatin1String("headers"));
    if (!headers.isUndefined()) {
        if (!headers.isArray())
            return std::nullopt;
        // One unreadable entry rejects the record instead of being left out, so a config is not
        // returned with part of its headers missing.
        for (const QJsonValue& value : headers.toArray()) {
            HTTPHeaderEntry entry;
            const auto parts = readEntry(value, "name", "value", &entry.id);
            if (!parts)
                return std::nullopt;
            entry.name = (*parts)[0];
            entry.value = (*parts)[1];
            config.headers.append(entry);
        }
    }
    const QJsonValue fields = object.value(QLatin1String("fields"));
    if (!fields.isUndefined()) {
        if (!fields.isArray())
            return std::nullopt;
        for (const QJsonValue& value : fields.toArray()) {
            CustomAPIField field;
            const auto parts = readEntry(value, "label", "jsonPath", &field.id);
            if (!parts)
                return std::nullopt;
            field.label = (*parts)[0];
            field.jsonPath = (*parts)[1];
            config.fields.append(field);
        }
    }
    // An empty "headers" array counts the same as a missing one. A line that parseHeader cannot
    // split adds no header but does not reject the record.
    if (config.headers.isEmpty() && object.contains(QLatin1String("headerLine"))) {
        if (const auto header = CustomAPIService::parseHeader(headerLine)) {
            HTTPHeaderEntry entry;
            entry.name = header->first;
            entry.value = header->second;
            config.headers.append(entry);
        }
    }
    // With the name "Signups" and the path "data.count", this gives one field labelled "Signups"
    // that reads "data.count". The name must already have been read.
    if (config.fields.isEmpty() && hasLegacyPath) {
        CustomAPIField field;
        field.label = config.name.isEmpty() ? QStringLiteral("Value") : config.name;
        field.jsonPath = legacyPath;
        config.fields.append(field);
    }
    return config;
}

QByteArray CustomAPIConfigJson::encodeList(const QList<CustomAPIConfig>& configs)
{
    QJsonArray array;
    for (const CustomAPIConfig& config : configs)
        array.append(encode(config));
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Text that is not JSON, or whose top level is not an array, yields an empty list and a dropped
// count of 0, since there are no elements to count.
QList<CustomAPIConfig> CustomAPIConfigJson::decodeList(const QByteArray& json, int* dropped)
{
    QList<CustomAPIConfig> configs;
    int bad = 0;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    for (const QJsonValue& value : document.array()) {
        // An element that is not an object counts as dropped too: [{}, 5] gives one config made of
        // defaults and a count of 1.
        const auto config = value.isObject() ? decode(value.toObject()) : std::nullopt;
        if (config)
            configs.append(*config);
        else
            ++bad;
    }
    if (dropped)
        *dropped = bad;
    return configs;
}
