#pragma once

#include "Catalogue/WidgetKind.h"
#include "State/Persona.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The words and small tables the wizard and the tour share: the short
// widget labels, each persona's highlights and summary, the widgets the
// notch page draws, and the accent colour.
namespace OnboardingTexts {

// The accent of every screen: the chosen persona's tint, else a soft blue.
QColor accent(std::optional<Persona> persona);

// The wizard's short label of a widget; the catalogue title for kinds
// without one.
QString shortTitle(WidgetKind kind);
// Four kinds per persona, the ones the finish screen shows as chips, as
// the kinds' catalogue rows name them.
const std::vector<WidgetKind>& highlights(Persona persona);
// "Agenda, Focus, Water and more · Lumen wallpaper · a pet".
QString personaSummary(Persona persona);

// The widgets of the notch page's drawing: the persona's desktop set
// without the clock, at most three; and its notch set, at most three.
// Before a persona is chosen, the catalogue's sample desk stands in.
std::vector<WidgetKind> illustrationDesktop(std::optional<Persona> persona);
std::vector<WidgetKind> illustrationNotch(std::optional<Persona> persona);

QString welcomeTitle(bool tourOnly);
QString welcomeSubtitle(bool tourOnly);
// What is kept on the computer and what reaches web services.
QString privacyLine();

// "Your calm & focused desktop is ready."
QString readyLine(Persona persona);

struct Tip {
    QString symbol;
    QString text;
};
const std::vector<Tip>& finishTips();

} // namespace OnboardingTexts
