/*
 * Keeps a list of plain pointers to settings objects and passes changed keys on to them. The
 * registry owns the list and each registration holds it weakly, so a registration can outlive the
 * registry. The pointers own nothing: a holder must stay alive until its registration is released.
 */
#include "State/SettingsRegistry.h"

#include "State/SettingsHolder.h"

#include <algorithm>

SettingsRegistry::SettingsRegistry()
    : m_holders(std::make_shared<Holders>())
{
}

SettingsRegistry::Registration SettingsRegistry::add(SettingsHolder& holder)
{
    m_holders->push_back(&holder);
    return Registration(m_holders, &holder);
}

void SettingsRegistry::reloadFromDefaults(const QStringList& keys) const
{
    // A holder may join or leave while another reloads: walk a copy.
    const Holders holders = *m_holders;
    for (SettingsHolder* holder : holders) {
        // The copy may still name a holder that an earlier reload made leave, perhaps destroyed
        // since, so the live list is asked before the pointer is used. One that joined meanwhile
        // is not called.
        if (std::find(m_holders->begin(), m_holders->end(), holder) == m_holders->end())
            continue;
        QStringList own;
        for (const SettingRowInfo& row : holder->settingRows()) {
            if (keys.contains(row.key))
                own << row.key;
        }
        if (!own.isEmpty())
            holder->reloadSettings(own);
    }
}

std::vector<SettingRowInfo> SettingsRegistry::rows() const
{
    std::vector<SettingRowInfo> all;
    // Walks the live list, so settingRows() must not add or release a registration.
    for (const SettingsHolder* holder : *m_holders) {
        const std::vector<SettingRowInfo> rows = holder->settingRows();
        all.insert(all.end(), rows.begin(), rows.end());
    }
    return all;
}

SettingsRegistry::Registration::Registration(const std::shared_ptr<Holders>& holders, SettingsHolder* holder)
    : m_holders(holders)
    , m_holder(holder)
{
}

// The emptied source no longer names the holder, so its destructor removes nothing.
SettingsRegistry::Registration::Registration(Registration&& other) noexcept
    : m_holders(std::move(other.m_holders))
    , m_holder(std::exchange(other.m_holder, nullptr))
{
}

SettingsRegistry::Registration& SettingsRegistry::Registration::operator=(Registration&& other) noexcept
{
    if (this != &other) {
        // Without this, the holder registered here until now would stay listed with nothing left
        // to remove it.
        release();
        m_holders = std::move(other.m_holders);
        m_holder = std::exchange(other.m_holder, nullptr);
    }
    return *this;
}

SettingsRegistry::Registration::~Registration()
{
    release();
}

void SettingsRegistry::Registration::release()
{
    const std::shared_ptr<Holders> holders = m_holders.lock();
    // Removes every entry of this holder, even if it was added twice.
    if (holders && m_holder)
        holders->erase(std::remove(holders->begin(), holders->end(), m_holder), holders->end());
    // Cleared so that a second call, such as the destructor's after an explicit release, does
    // nothing.
    m_holders.reset();
    m_holder = nullptr;
}
