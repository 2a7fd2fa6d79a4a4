#pragma once

#include <QString>
#include <optional>

class Screens;
struct ScreenInfo;

// The screen the notch surfaces live on. Linux screens have no camera
// housing, so it is always the primary screen (nothing when no screen is
// attached); its identifier tells the panel when the target moved.
namespace NotchScreens {

std::optional<ScreenInfo> target(const Screens& screens);
// The screen's stable identifier; "main" for a screen that has none.
QString id(const ScreenInfo& screen);

} // namespace NotchScreens
