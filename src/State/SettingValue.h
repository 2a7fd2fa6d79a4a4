#pragma once

#include "State/SettingRow.h"

#include <functional>
#include <vector>

class Defaults;

// What reads each held value from the user defaults, in the order the
// values were made.
using SettingLoaders = std::vector<std::function<void(const Defaults&)>>;

// A setting's value as its owner holds it, beside the row it is read and
// written by. Each value adds its own loader to the owner's list as the
// owner is built, so loading and reloading read every value without a line
// per setting. It refers to itself, so it never moves.
template <typename Owner, typename T> class SettingValue
{
public:
    using Row = SettingRow<Owner, T>;

    SettingValue(SettingLoaders& loaders, const Row& row)
        : m_row(row)
    {
        loaders.push_back([this](const Defaults& defaults) { m_value = m_row.read(defaults); });
    }
    SettingValue(const SettingValue&) = delete;
    SettingValue& operator=(const SettingValue&) = delete;

    const T& value() const { return m_value; }
    const Row& row() const { return m_row; }
    void hold(const T& value) { m_value = value; }

private:
    const Row& m_row;
    T m_value {};
};
