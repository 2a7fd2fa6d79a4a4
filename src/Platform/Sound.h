#pragma once

#include <QString>

// Short sounds of the desktop's sound theme. Plays overlap: a second call
// while one sounds does not cut it off. A name the theme cannot play, or a
// desktop without a sound service, plays nothing: a sound is never more
// than a courtesy. The program uses system().
class Sound
{
public:
    virtual ~Sound() = default;

    virtual bool isAvailable() const { return false; }
    // The soft confirmation sound (a finished focus session, a breath in)
    // at a volume from 0 to 1.
    virtual void playSoft(float volume) { (void)volume; }
    // A notice sound by name ("Glass": a timer has run out), volume from 0
    // to 1.
    virtual void play(const QString& name, double volume)
    {
        (void)name;
        (void)volume;
    }

    static Sound& system();
};
