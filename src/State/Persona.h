#pragma once

#include "Catalogue/Persona.h"
#include "Catalogue/WidgetKind.h"
#include "Core/LiveWallpaperID.h"
#include "Core/RawValue.h"

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

class Analytics;
class Defaults;
class PreferencesStore;

// A ready-made desk: widgets on the desktop and in the notch (each kind's
// catalogue row says where every persona puts it), a live scene and the pet
// on or off. The raw value of each case is its name; the last one applied is
// remembered under "zelt.persona".
QString rawValue(Persona persona);
template <> std::optional<Persona> fromRawValue<Persona>(const QString& text);
template <> const std::vector<Persona>& allCasesOf<Persona>();

namespace Personas {

inline const QString storedKey = QStringLiteral("zelt.persona");

QString title(Persona persona);
QString blurb(Persona persona);
QString icon(Persona persona);
QColor tint(Persona persona);
LiveWallpaperID scene(Persona persona);
bool showsPet(Persona persona);
// Placed "always" by apply(), in the order the persona lists them.
const std::vector<WidgetKind>& desktopKinds(Persona persona);
// Placed in the notch by apply().
const std::vector<WidgetKind>& notchKinds(Persona persona);

// The persona stored under "zelt.persona"; nothing when the key is absent,
// not a string or names no persona.
std::optional<Persona> stored(const Defaults& defaults);

// Installs the persona: every widget kind is placed on the desktop, in the
// notch or off (kinds whose explicit entry already holds the target are left
// alone, so only real changes are announced), then the scene, the live
// background and the pet switch; the persona is remembered and the
// "persona_applied" event sent. Sizes, order, the pet's animal and the
// integrations stay as they are.
void apply(Persona persona, PreferencesStore& prefs, Defaults& defaults, Analytics& analytics);

} // namespace Personas
