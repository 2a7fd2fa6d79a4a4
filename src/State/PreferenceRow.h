#pragma once

#include "State/PreferenceCodecs.h"
#include "State/Setting.h"

#include <QString>
#include <QStringList>
#include <optional>

class PreferencesStore;

// Where the settings window shows a setting, so that its search finds it
// there: the tab (by its raw value), the control to scroll to, and the
// title, symbol, tint and words the result is listed and found by.
struct PreferenceSearch {
    struct Tint {
        double red;
        double green;
        double blue;
    };

    QString tab;
    QString anchor;
    QString title;
    QString symbol;
    Tint tint;
    QStringList keywords;
    // The entry's own id where it differs from the anchor (a switch inside
    // another setting's card).
    QString id = QString();

    QString entryId() const { return id.isEmpty() ? anchor : id; }
};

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
// default, stored form) and what a change of it announces.
template <typename T> struct PreferenceRow {
    Setting<T> setting;
    PreferenceRowInfo info;

    T read(const Defaults& defaults) const { return setting.read(defaults); }
    std::optional<T> stored(const Defaults& defaults) const { return setting.stored(defaults); }
    void write(Defaults& defaults, const T& value) const { setting.write(defaults, value); }
};
