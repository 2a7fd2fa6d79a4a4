#pragma once

#include "Models/FocusState.h"

#include <QColor>
#include <QList>

class AppState;
class BackgroundProviders;
class PreferencesStore;

// The five colours every view drawn over the wallpaper uses: the two
// background colours (top and bottom of the vertical gradient), the accent
// for glows and progress marks, the text colour and the fill behind cards.
struct Palette {
    QColor top;
    QColor bottom;
    QColor accent;
    QColor text;
    QColor cardFill;

    bool operator==(const Palette&) const = default;

    // The text colour (in sRGB, white when it cannot be converted) has a
    // luminance 0.3 r + 0.6 g + 0.1 b below 0.5.
    bool hasDarkText() const;
    // A palette with dark text is a light palette.
    bool isLight() const { return hasDarkText(); }

    // Contrast the accent must reach where it carries meaning: body text,
    // and large text (24 px, or 19 px bold) or symbols.
    static constexpr double kBodyContrast = 4.5;
    static constexpr double kLargeContrast = 3.0;
    // The accent for text and symbols drawn at `opacity`: lifted (deepened
    // on a light palette) just enough to reach the contrast against both
    // ends of the background gradient, bare and under the card fill. Its
    // hue stays; an accent that reads already is returned as it is.
    QColor accentText(double opacity = 1.0, bool large = false) const;
    // The text colour for text drawn at `opacity` (a quieter line, a label):
    // its opacity raised just enough to reach the same contrasts against
    // the same backdrops. A line that reads already is returned as asked.
    QColor textAt(double opacity, bool large = false) const;

    // The palette for the current background mode, scene or colour, time of
    // day and Focus mode, with the user's widget backing and transparent dim
    // applied. Main thread; pure apart from what it reads.
    static Palette resolve(const PreferencesStore& prefs, const AppState& state, const BackgroundProviders& providers);

    // The "auto" background: night colours mixed towards day colours by the
    // daylight fraction (clamped to 0...1).
    static Palette forMood(double fraction, FocusState focus);
    // A palette built around one background colour.
    static Palette custom(const QColor& base, FocusState focus);

    // What live mode uses until the wallpaper engine supplies its scenes'
    // own palettes: the night colours with light text and a dark card.
    static Palette sceneStandIn();

    // What lies behind a widget's text: either end of the gradient, bare or
    // under the card fill.
    QList<QColor> textBackdrops() const;

    // Named colours.
    static QColor nightTop();
    static QColor nightBottom();
    static QColor nightAccent();
    static QColor dayTop();
    static QColor dayBottom();
    static QColor dayAccent();
    static QColor focusViolet();
    static QColor importAccent();
};
