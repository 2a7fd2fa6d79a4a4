#pragma once

#include "Platform/Sound.h"

#include <cstdint>

struct ca_context;

// The theme's sounds through libcanberra (PulseAudio or ALSA underneath):
// the soft sound and a timer's "Glass" are the theme's "complete" event. Every play gets an id of
// its own, so plays overlap. A machine without sound output plays nothing
// and logs nothing.
class CanberraSound : public Sound
{
public:
    CanberraSound();
    ~CanberraSound() override;

    bool isAvailable() const override { return m_context != nullptr; }
    void playSoft(float volume) override;
    void play(const QString& name, double volume) override;
    // The theme's event for a sound name; empty for a name it has none for.
    static QString eventFor(const QString& name);

    // libcanberra's volume is in decibels: 0 dB for full volume.
    static double decibels(float volume);

private:
    void playEvent(const QString& event, const QString& description, double volume);

    ca_context* m_context = nullptr;
    uint32_t m_nextId = 1;
};
