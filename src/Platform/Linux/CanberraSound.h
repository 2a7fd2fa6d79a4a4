#pragma once

#include "Platform/Sound.h"

class CommandRunner;

// Plays sounds of the freedesktop sound theme through canberra-gtk-play, so
// the user's chosen theme and mixer apply. Our names map to theme events
// ("Glass" is the theme's "complete"); without the tool nothing plays.
class CanberraSound : public Sound
{
public:
    explicit CanberraSound(CommandRunner& runner);

    void play(const QString& name, double volume) override;

    // The theme event for one of our names; empty when none fits.
    static QString eventFor(const QString& name);

private:
    CommandRunner& m_runner;
};
