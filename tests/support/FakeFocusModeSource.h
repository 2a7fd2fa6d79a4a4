#pragma once

#include "Platform/FocusModeSource.h"

// A do-not-disturb state set by the test.
class FakeFocusModeSource : public FocusModeSource
{
    Q_OBJECT
public:
    FocusState current = FocusState::unknown;
    int refreshes = 0;

    FocusState state() const override { return current; }
    void refresh() override { ++refreshes; }
};
