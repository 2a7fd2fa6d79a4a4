#pragma once

// Short sounds of the desktop's sound theme. Plays overlap: a second call
// while one sounds does not cut it off. The program uses system(); without
// a sound service the calls do nothing.
class Sound
{
public:
    virtual ~Sound() = default;

    virtual bool isAvailable() const { return false; }
    // The soft confirmation sound (a finished focus session, a breath in)
    // at a volume from 0 to 1.
    virtual void playSoft(float volume) { (void)volume; }

    static Sound& system();
};
