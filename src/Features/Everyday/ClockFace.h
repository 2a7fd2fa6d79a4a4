#pragma once

#include "Core/RawValue.h"

#include <QString>

// The five looks of the clock widget, in the order of the options grid. The
// raw value (stored under "zelt.everyday.clockFace") is the case name.
enum class ClockFace { classic, bold, serif, mono, analog };

QString rawValue(ClockFace face);
template <> std::optional<ClockFace> fromRawValue<ClockFace>(const QString& text);
template <> const std::vector<ClockFace>& allCasesOf<ClockFace>();

namespace ClockFaces {
// The face a stored value asks for: exact matches only, classic otherwise.
ClockFace fromStored(const QString& stored);
// The tile caption in the options panel ("Classic", ...), not translated.
QString title(ClockFace face);
} // namespace ClockFaces
