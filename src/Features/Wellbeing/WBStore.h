#pragma once

#include "State/Setting.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcWellbeing) // "kivo.wellbeing"

// The wellbeing records: compact JSON data under one data row each.
//
// Records that hold many entries (the mood and water logs, the app limits)
// decode entry by entry: an entry that does not decode is skipped, and its
// raw JSON is held aside and written back untouched on every save, so a
// single damaged entry never costs the user the others, nor itself, until a
// good value for the same day replaces it. A record that is not readable at
// all is copied to a side key before anything writes over it.
class WBStore
{
public:
    template <typename T> using Decoder = std::function<std::optional<T>(const QJsonValue&)>;
    template <typename T> using Encoder = std::function<QJsonValue(const T&)>;

    template <typename T> struct Map {
        QMap<QString, T> entries;
        QJsonObject unreadable;
    };
    template <typename T> struct List {
        QList<T> items;
        QJsonArray unreadable;
    };

    explicit WBStore(Defaults& defaults);

    Defaults& defaults() const { return m_defaults; }

    using Row = Setting<QByteArray>;

    // The JSON under the row; undefined when absent, null when stored but not
    // data or not JSON.
    QJsonValue load(const Row& row) const;
    void save(const Row& row, const QJsonValue& value);
    void remove(const Row& row);

    template <typename T> Map<T> loadMap(const Row& row, const Decoder<T>& decode)
    {
        Map<T> map;
        const QJsonValue json = load(row);
        if (!json.isObject()) {
            setAside(row, json);
            return map;
        }
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (const std::optional<T> value = decode(it.value()))
                map.entries.insert(it.key(), *value);
            else
                map.unreadable.insert(it.key(), it.value());
        }
        reportUnreadable(row, map.unreadable.size());
        return map;
    }

    // Writes the entries, and each held-aside entry whose key has no good
    // entry and is not older than keepFrom (empty keeps all).
    template <typename T>
    void saveMap(const Row& row, const Map<T>& map, const Encoder<T>& encode, const QString& keepFrom = QString())
    {
        QJsonObject object;
        for (auto it = map.unreadable.begin(); it != map.unreadable.end(); ++it) {
            if (it.key() >= keepFrom)
                object.insert(it.key(), it.value());
        }
        for (auto it = map.entries.begin(); it != map.entries.end(); ++it)
            object.insert(it.key(), encode(it.value()));
        save(row, object);
    }

    template <typename T> List<T> loadList(const Row& row, const Decoder<T>& decode)
    {
        List<T> list;
        const QJsonValue json = load(row);
        if (!json.isArray()) {
            setAside(row, json);
            return list;
        }
        for (const QJsonValue element : json.toArray()) {
            if (const std::optional<T> value = decode(element))
                list.items.append(*value);
            else
                list.unreadable.append(element);
        }
        reportUnreadable(row, list.unreadable.size());
        return list;
    }

    // The items in order, then the held-aside elements.
    template <typename T> void saveList(const Row& row, const List<T>& list, const Encoder<T>& encode)
    {
        QJsonArray array;
        for (const T& item : list.items)
            array.append(encode(item));
        for (const QJsonValue element : list.unreadable)
            array.append(element);
        save(row, array);
    }

    // Where a record that could not be read at all is copied before the
    // next save writes over it.
    static Row setAsideRow(const Row& row) { return Row {row.key + QStringLiteral(".unreadable"), {}}; }

private:
    // Copies a stored record that is not the expected JSON to setAsideRow
    // (once: an earlier copy is not replaced).
    void setAside(const Row& row, const QJsonValue& loaded);
    static void reportUnreadable(const Row& row, qsizetype count);

    Defaults& m_defaults;
};
