#pragma once

// The surface a widget list is asked for: the column of every wallpaper
// window, or the notch panel.
enum class WidgetSurface { desktop, notch };
