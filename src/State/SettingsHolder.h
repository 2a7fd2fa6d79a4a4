#pragma once

#include "State/SettingRow.h"

#include <QStringList>
#include <vector>

// A settings object as the settings registry sees it: the rows it reads and
// writes, and a way to read them again after another program changed the
// settings file under it.
class SettingsHolder
{
public:
    virtual ~SettingsHolder() = default;

    // The object's rows, in declaration order.
    virtual std::vector<SettingRowInfo> settingRows() const = 0;
    // Reads the rows again; keys: those of its rows that changed (never
    // empty). Announces each change as an assignment would.
    virtual void reloadSettings(const QStringList& keys) = 0;
};
