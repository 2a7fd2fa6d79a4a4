#pragma once

#include "Core/RawValue.h"
#include "Platform/Defaults.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <optional>
#include <type_traits>

// How a value of type T is kept in the user defaults. Enumerations with a raw
// value are stored as that text; a stored value of another type, or text no
// case has, reads as absent.
template <typename T, typename = void> struct SettingCodec;

template <> struct SettingCodec<bool> {
    static std::optional<bool> read(const Defaults& defaults, const QString& key) { return defaults.boolValue(key); }
    static void write(Defaults& defaults, const QString& key, bool value) { defaults.setBool(key, value); }
};

template <> struct SettingCodec<qint64> {
    static std::optional<qint64> read(const Defaults& defaults, const QString& key) { return defaults.intValue(key); }
    static void write(Defaults& defaults, const QString& key, qint64 value) { defaults.setInt(key, value); }
};

template <> struct SettingCodec<double> {
    static std::optional<double> read(const Defaults& defaults, const QString& key)
    {
        return defaults.numberValue(key);
    }
    static void write(Defaults& defaults, const QString& key, double value) { defaults.setDouble(key, value); }
};

template <> struct SettingCodec<QString> {
    static std::optional<QString> read(const Defaults& defaults, const QString& key)
    {
        return defaults.stringValue(key);
    }
    static void write(Defaults& defaults, const QString& key, const QString& value) { defaults.setString(key, value); }
};

template <> struct SettingCodec<QByteArray> {
    static std::optional<QByteArray> read(const Defaults& defaults, const QString& key)
    {
        return defaults.dataValue(key);
    }
    static void write(Defaults& defaults, const QString& key, const QByteArray& value) { defaults.setData(key, value); }
};

template <> struct SettingCodec<QJsonArray> {
    static std::optional<QJsonArray> read(const Defaults& defaults, const QString& key)
    {
        return defaults.arrayValue(key);
    }
    static void write(Defaults& defaults, const QString& key, const QJsonArray& value)
    {
        defaults.setArray(key, value);
    }
};

template <> struct SettingCodec<QJsonObject> {
    static std::optional<QJsonObject> read(const Defaults& defaults, const QString& key)
    {
        return defaults.dictionaryValue(key);
    }
    static void write(Defaults& defaults, const QString& key, const QJsonObject& value)
    {
        defaults.setDictionary(key, value);
    }
};

template <typename T> struct SettingCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::optional<T> read(const Defaults& defaults, const QString& key)
    {
        const auto text = defaults.stringValue(key);
        return text ? fromRawValue<T>(*text) : std::nullopt;
    }
    static void write(Defaults& defaults, const QString& key, T value) { defaults.setString(key, rawValue(value)); }
};

// One row of the settings: its key, the value it has while nothing (or
// something unreadable) is stored, and its stored form through SettingCodec.
// Features declare their own rows next to the code that reads them; the key
// is written nowhere else.
template <typename T> struct Setting {
    QString key;
    T defaultValue {};

    T read(const Defaults& defaults) const { return SettingCodec<T>::read(defaults, key).value_or(defaultValue); }
    std::optional<T> stored(const Defaults& defaults) const { return SettingCodec<T>::read(defaults, key); }
    void write(Defaults& defaults, const T& value) const { SettingCodec<T>::write(defaults, key, value); }

    // Whether anything, of any type, is stored under the key.
    bool isStored(const Defaults& defaults) const { return defaults.contains(key); }
    // Takes the stored value away, so that the default applies again.
    void clear(Defaults& defaults) const { defaults.remove(key); }
    // Whatever is stored under the key, of any type, as it is held; used to
    // keep a copy of a value that does not read as T before it is replaced.
    QVariant storedAsIs(const Defaults& defaults) const { return defaults.object(key); }
};
