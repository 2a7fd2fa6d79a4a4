#pragma once

#include "Core/WidgetPlacement.h"
#include "Core/WidgetSizeOption.h"
#include "Models/CountdownEvent.h"
#include "Models/DesktopSelection.h"
#include "Models/DisplaySelection.h"
#include "State/Setting.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <optional>

// The stored forms of the preferences that are more than one plain value.
// Users' files already hold them, so each form is fixed: selections as their
// storage text, maps and lists as compact JSON data. A map or list entry
// that cannot be read is skipped on its own (with a warning), so one damaged
// entry never costs the user the others; the next write of the setting
// replaces the stored value with what was readable.

// An optional value is stored as its inner value; an empty one removes the
// key, so a later reading falls back to the row's default.
template <typename T> struct SettingCodec<std::optional<T>> {
    static std::optional<std::optional<T>> read(const Defaults& defaults, const QString& key)
    {
        if (auto value = SettingCodec<T>::read(defaults, key))
            return std::optional<T>(std::move(*value));
        return std::nullopt;
    }
    static void write(Defaults& defaults, const QString& key, const std::optional<T>& value)
    {
        if (value)
            SettingCodec<T>::write(defaults, key, *value);
        else
            defaults.remove(key);
    }
};

template <> struct SettingCodec<DisplaySelection> {
    static std::optional<DisplaySelection> read(const Defaults& defaults, const QString& key);
    static void write(Defaults& defaults, const QString& key, const DisplaySelection& value);
};

template <> struct SettingCodec<DesktopSelection> {
    static std::optional<DesktopSelection> read(const Defaults& defaults, const QString& key);
    static void write(Defaults& defaults, const QString& key, const DesktopSelection& value);
};

// Per widget kind, by the kind's raw value. Placements are read leniently
// (older versions wrote other spellings); sizes only by their raw values.
template <> struct SettingCodec<QMap<QString, WidgetPlacement>> {
    static std::optional<QMap<QString, WidgetPlacement>> read(const Defaults& defaults, const QString& key);
    static void write(Defaults& defaults, const QString& key, const QMap<QString, WidgetPlacement>& value);
};

template <> struct SettingCodec<QMap<QString, WidgetSizeOption>> {
    static std::optional<QMap<QString, WidgetSizeOption>> read(const Defaults& defaults, const QString& key);
    static void write(Defaults& defaults, const QString& key, const QMap<QString, WidgetSizeOption>& value);
};

template <> struct SettingCodec<QStringList> {
    static std::optional<QStringList> read(const Defaults& defaults, const QString& key);
    static void write(Defaults& defaults, const QString& key, const QStringList& value);
};

// An event without a valid date has no stored form and is left out of the
// list (with a warning): failing the whole write would stop every later
// change to the list from reaching the disk.
template <> struct SettingCodec<QList<CountdownEvent>> {
    static std::optional<QList<CountdownEvent>> read(const Defaults& defaults, const QString& key);
    static void write(Defaults& defaults, const QString& key, const QList<CountdownEvent>& value);
};
