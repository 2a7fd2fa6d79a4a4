#pragma once

#include "State/PreferenceCodecs.h"
#include "State/PreferenceSearch.h"
#include "State/Setting.h"

#include <QString>
#include <optional>
#include <vector>

class PreferencesStore;

// What every row of the store has, whatever its type: the key, the property
// signal a change drives, the notification it posts (empty: none) and where
// the settings window lists it.
struct PreferenceRowInfo {
    QString key;
    void (PreferencesStore::*signal)();
    QString notification;
    std::optional<PreferenceSearch> search;
};

// One setting of PreferencesStore, declared once: its stored row (key,
// default, stored form) and what a change of it announces. Making a row
// adds it to the list it is given, so no row can be left out of loading,
// reloading or the settings search.
template <typename T> struct PreferenceRow {
    Setting<T> setting;
    PreferenceRowInfo info;

    PreferenceRow(std::vector<PreferenceRowInfo>& list, const QString& key, T defaultValue,
        void (PreferencesStore::*signal)(), const QString& notification,
        std::optional<PreferenceSearch> search = std::nullopt)
        : setting {key, std::move(defaultValue)}
        , info {key, signal, notification, std::move(search)}
    {
        list.push_back(info);
    }

    T read(const Defaults& defaults) const { return setting.read(defaults); }
    std::optional<T> stored(const Defaults& defaults) const { return setting.stored(defaults); }
    void write(Defaults& defaults, const T& value) const { setting.write(defaults, value); }
};
