#pragma once

#include "Models/FocusState.h"

class FocusModeSource;

// Whether the desktop's do-not-disturb mode is on.
class FocusMonitor
{
public:
    explicit FocusMonitor(FocusModeSource& source);

    FocusState state() const { return m_state; }

    // Takes the source's latest answer and asks it again for the next sample
    // (the source also follows the desktop's change signals in between).
    void sample();

private:
    FocusModeSource& m_source;
    FocusState m_state = FocusState::unknown;
};
