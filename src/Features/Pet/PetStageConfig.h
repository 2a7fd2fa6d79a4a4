#pragma once

#include "Core/PetKind.h"
#include "Core/PetStyle.h"
#include "Features/Pet/PetMotion.h"

#include <QColor>
#include <QDateTime>
#include <optional>

// Everything one stage needs from the preferences, the model, the screen and
// the cue box, gathered into one value that is applied whole.
struct PetStageConfig {
    bool enabled = true;
    PetKind kind = PetKind::cat;
    PetStyle style = PetStyle::natural;
    // The pet height in points.
    double height = 84;
    // The palette accent the painter tints with.
    QColor accent = Qt::white;
    // No input for more than 90 seconds.
    bool userIdle = false;
    // Points kept free at the bottom of the screen (a bottom panel).
    double bottomInset = 0;
    bool focusNap = false;
    std::optional<PetMotion::Act> cue;
    std::optional<QDateTime> cueAt;

    bool operator==(const PetStageConfig&) const = default;
};
