#pragma once

#include "Platform/LoginItem.h"

// A login item whose state and failures the test sets.
class FakeLoginItem : public LoginItem
{
public:
    bool canRegister() const override { return installed; }
    Status status() const override { return current; }
    bool registerItem(QString& error) override
    {
        ++registerCalls;
        if (!failure.isEmpty()) {
            error = failure;
            return false;
        }
        current = Status::Enabled;
        return true;
    }
    bool unregisterItem(QString& error) override
    {
        ++unregisterCalls;
        if (!failure.isEmpty()) {
            error = failure;
            return false;
        }
        current = Status::NotRegistered;
        return true;
    }

    Status current = Status::NotRegistered;
    bool installed = true;
    QString failure; // non-empty: every change fails with this text
    int registerCalls = 0;
    int unregisterCalls = 0;
};
