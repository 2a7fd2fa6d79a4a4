#pragma once

#include <QString>

// Short notice sounds by name. A name the desktop cannot play, or a desktop
// without a player, plays nothing: a sound is never more than a courtesy.
class Sound
{
public:
    virtual ~Sound() = default;

    // volume from 0 to 1.
    virtual void play(const QString& name, double volume) = 0;

    static Sound& system();
};
