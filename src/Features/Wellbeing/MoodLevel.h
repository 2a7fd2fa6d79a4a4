#pragma once

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

// The five-step mood scale, worst first; stored as its raw value 1...5.
enum class MoodLevel { rough = 1, low = 2, okay = 3, good = 4, great = 5 };

namespace MoodLevels {

// rough ... great.
const std::vector<MoodLevel>& all();
// 1...5 only.
std::optional<MoodLevel> fromRaw(int raw);
QString title(MoodLevel mood);
QString icon(MoodLevel mood);
QColor tint(MoodLevel mood);

} // namespace MoodLevels
