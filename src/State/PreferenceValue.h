#pragma once

#include "State/PreferenceRow.h"

#include <functional>
#include <vector>

class Defaults;

// What reads each held value from the user defaults, in the order the
// values were made.
using PreferenceLoaders = std::vector<std::function<void(const Defaults&)>>;

// A setting's value as PreferencesStore holds it, beside the row it is read
// and written by. Each value adds its own loader to the store's list as the
// store is built, so loading and reloading read every value without a line
// per setting. It refers to itself, so it never moves.
template <typename T> class PreferenceValue
{
public:
    PreferenceValue(PreferenceLoaders& loaders, const PreferenceRow<T>& row)
        : m_row(row)
    {
        loaders.push_back([this](const Defaults& defaults) { m_value = m_row.read(defaults); });
    }
    PreferenceValue(const PreferenceValue&) = delete;
    PreferenceValue& operator=(const PreferenceValue&) = delete;

    const T& value() const { return m_value; }
    const PreferenceRow<T>& row() const { return m_row; }
    void hold(const T& value) { m_value = value; }

private:
    const PreferenceRow<T>& m_row;
    T m_value {};
};
