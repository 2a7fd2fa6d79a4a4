#pragma once

#include "Platform/Sound.h"

#include <QList>
#include <utility>

// Records the sounds asked for.
class FakeSound : public Sound
{
public:
    void play(const QString& name, double volume) override { played.append({name, volume}); }

    QList<std::pair<QString, double>> played;
};
