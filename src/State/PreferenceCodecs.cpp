/*
 * Translates preference values to and from the form kept in Defaults. The two selections are
 * stored as plain strings, while maps and lists are stored as compact JSON. Reading JSON passes
 * through a shared parser and then a per-entry reader, so one bad entry costs that entry and not
 * the whole setting. Writing replaces the whole value under the key.
 */
#include "State/PreferenceCodecs.h"

#include "Core/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

namespace {

std::optional<QJsonDocument> readJson(const Defaults& defaults, const QString& key)
{
    // No data under the key is normal and returns without a log line; data that fails to parse
    // gives the same result but leaves a warning.
    const auto data = defaults.dataValue(key);
    if (!data)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcApp).noquote() << "setting" << key << "is not valid JSON; using its default";
        return std::nullopt;
    }
    return document;
}

void warnSkipped(const QString& key, int skipped)
{
    // One line for each read with a total, so a badly damaged setting does not flood the log.
    if (skipped > 0)
        qCWarning(lcApp).noquote() << "setting" << key << "has" << skipped << "unreadable entries; keeping the others";
}

// A stored JSON object, read entry by entry. A value of the wrong shape
// reads as an empty map (the row's default), never as absent, so what a
// reader sees does not depend on how the value was damaged.
template <typename V>
QMap<QString, V> readMap(
    const Defaults& defaults, const QString& key, const std::function<std::optional<V>(const QJsonValue&)>& readValue)
{
    QMap<QString, V> map;
    const auto document = readJson(defaults, key);
    // An absent key and broken JSON both end here with an empty map, so the map codecs always hand
    // their caller a value.
    if (!document)
        return map;
    if (!document->isObject()) {
        qCWarning(lcApp).noquote() << "setting" << key << "is not a JSON object; using its default";
        return map;
    }
    const QJsonObject object = document->object();
    int skipped = 0;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // The reader decides what is valid. With a reader that takes only strings, {"a": "x", "b":
        // 3} keeps "a" and counts "b" as skipped.
        if (const auto value = readValue(it.value()))
            map.insert(it.key(), *value);
        else
            ++skipped;
    }
    warnSkipped(key, skipped);
    return map;
}

// A stored JSON array, read element by element like readMap.
template <typename V>
QList<V> readList(
    const Defaults& defaults, const QString& key, const std::function<std::optional<V>(const QJsonValue&)>& readValue)
{
    QList<V> list;
    const auto document = readJson(defaults, key);
    if (!document)
        return list;
    if (!document->isArray()) {
        qCWarning(lcApp).noquote() << "setting" << key << "is not a JSON array; using its default";
        return list;
    }
    int skipped = 0;
    // Order and duplicates are kept, and a skipped element leaves no gap: for strings, ["a", 5,
    // "b"] reads as "a", "b" with one skipped.
    for (const QJsonValue& element : document->array()) {
        if (const auto value = readValue(element))
            list.append(*value);
        else
            ++skipped;
    }
    warnSkipped(key, skipped);
    return list;
}

// The value type needs a rawValue() overload that returns its text. An empty map is written as {}
// and does not remove the key.
template <typename E> void writeMap(Defaults& defaults, const QString& key, const QMap<QString, E>& map)
{
    QJsonObject object;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        object.insert(it.key(), rawValue(it.value()));
    defaults.setData(key, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void writeJson(Defaults& defaults, const QString& key, const QJsonArray& array)
{
    defaults.setData(key, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

std::optional<DisplaySelection> SettingCodec<DisplaySelection>::read(const Defaults& defaults, const QString& key)
{
    // Without a string under the key the result is empty, which leaves the choice of a default to
    // the caller. No JSON is involved, unlike in the map and list codecs.
    const auto text = defaults.stringValue(key);
    return text ? std::optional(DisplaySelection::fromStorageValue(*text)) : std::nullopt;
}

void SettingCodec<DisplaySelection>::write(Defaults& defaults, const QString& key, const DisplaySelection& value)
{
    defaults.setString(key, value.storageValue());
}

std::optional<DesktopSelection> SettingCodec<DesktopSelection>::read(const Defaults& defaults, const QString& key)
{
    // As with the display selection, the text is handed to the type's own parser, which must
    // understand what storageValue() wrote.
    const auto text = defaults.stringValue(key);
    return text ? std::optional(DesktopSelection::fromStorageValue(*text)) : std::nullopt;
}

void SettingCodec<DesktopSelection>::write(Defaults& defaults, const QString& key, const DesktopSelection& value)
{
    defaults.setString(key, value.storageValue());
}

std::optional<QMap<QString, WidgetPlacement>> SettingCodec<QMap<QString, WidgetPlacement>>::read(
    const Defaults& defaults, const QString& key)
{
    // The std::function type is spelled out because readMap() deduces its value type from it,
    // which it could not do from a bare lambda.
    const std::function<std::optional<WidgetPlacement>(const QJsonValue&)> readPlacement
        = [](const QJsonValue& value) -> std::optional<WidgetPlacement> {
        if (!value.isString())
            return std::nullopt;
        return widgetPlacementLenient(value.toString());
    };
    return readMap(defaults, key, readPlacement);
}

void SettingCodec<QMap<QString, WidgetPlacement>>::write(
    Defaults& defaults, const QString& key, const QMap<QString, WidgetPlacement>& value)
{
    writeMap(defaults, key, value);
}

std::optional<QMap<QString, WidgetSizeOption>> SettingCodec<QMap<QString, WidgetSizeOption>>::read(
    const Defaults& defaults, const QString& key)
{
    const std::function<std::optional<WidgetSizeOption>(const QJsonValue&)> readSize
        = [](const QJsonValue& value) -> std::optional<WidgetSizeOption> {
        // A number, null or nested object is turned away here, before toString() would turn it
        // into an empty text that hides the wrong type.
        if (!value.isString())
            return std::nullopt;
        // Text that names no size gives an empty result, so readMap() skips that widget's entry
        // and keeps the rest.
        return fromRawValue<WidgetSizeOption>(value.toString());
    };
    return readMap(defaults, key, readSize);
}

void SettingCodec<QMap<QString, WidgetSizeOption>>::write(
    Defaults& defaults, const QString& key, const QMap<QString, WidgetSizeOption>& value)
{
    writeMap(defaults, key, value);
}

std::optional<QStringList> SettingCodec<QStringList>::read(const Defaults& defaults, const QString& key)
{
    const std::function<std::optional<QString>(const QJsonValue&)> readString
        = [](const QJsonValue& value) -> std::optional<QString> {
        // Only the type is checked: an empty string is a valid element and stays in the list.
        if (!value.isString())
            return std::nullopt;
        return value.toString();
    };
    return readList(defaults, key, readString);
}

void SettingCodec<QStringList>::write(Defaults& defaults, const QString& key, const QStringList& value)
{
    writeJson(defaults, key, QJsonArray::fromStringList(value));
}

std::optional<QList<CountdownEvent>> SettingCodec<QList<CountdownEvent>>::read(
    const Defaults& defaults, const QString& key)
{
    // The model's own parser serves as the element reader, so an event it turns down is counted as
    // skipped like any other unreadable entry.
    const std::function<std::optional<CountdownEvent>(const QJsonValue&)> readCountdown = &CountdownEvent::fromJson;
    return readList(defaults, key, readCountdown);
}

void SettingCodec<QList<CountdownEvent>>::write(
    Defaults& defaults, const QString& key, const QList<CountdownEvent>& value)
{
    QJsonArray array;
    int skipped = 0;
    for (const CountdownEvent& event : value) {
        // An event that yields no JSON is left out of the stored array, though it stays in the
        // caller's list. With three events of which one fails, two are written and the warning
        // reports one; the third is gone at the next read.
        if (const auto json = event.toJson())
            array.append(*json);
        else
            ++skipped;
    }
    if (skipped > 0)
        qCWarning(lcApp).noquote() << "not saving" << skipped << "countdowns without a valid date";
    // Written even if every event was skipped: the stored value then becomes [], replacing the
    // earlier list.
    writeJson(defaults, key, array);
}
