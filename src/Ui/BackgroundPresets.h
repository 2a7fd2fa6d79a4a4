#pragma once

#include <QList>
#include <QString>

// The solid background colours the wallpaper settings offer.
namespace BackgroundPresets {

struct Preset {
    QString name;
    QString hex;
    bool operator==(const Preset&) const = default;
};

// The ten presets, in the order they are offered.
const QList<Preset>& all();

} // namespace BackgroundPresets
