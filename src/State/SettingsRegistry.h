#pragma once

#include "State/SettingRow.h"

#include <QStringList>
#include <memory>
#include <vector>

class SettingsHolder;

// Every settings object of the running program, in the order they joined:
// the settings window's search lists their rows, and a change another
// program made to the settings file reaches each object whose rows it
// touches. An object joins with add() and leaves when the returned
// registration ends (also when the registry has ended first).
//
// Main thread only.
class SettingsRegistry
{
    using Holders = std::vector<SettingsHolder*>;

public:
    class Registration
    {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration();

        // Leaves the registry now.
        void release();

    private:
        friend class SettingsRegistry;
        Registration(const std::shared_ptr<Holders>& holders, SettingsHolder* holder);

        std::weak_ptr<Holders> m_holders;
        SettingsHolder* m_holder = nullptr;
    };

    SettingsRegistry();

    [[nodiscard]] Registration add(SettingsHolder& holder);

    // Hands each object the changed keys that are its rows' (keys of no row
    // are ignored), in the order the objects joined.
    void reloadFromDefaults(const QStringList& keys) const;

    // Every object's rows, object by object.
    std::vector<SettingRowInfo> rows() const;

private:
    std::shared_ptr<Holders> m_holders;
};
