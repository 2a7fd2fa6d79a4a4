#pragma once

#include "Features/Onboarding/OnboardingTourPage.h"
#include "State/Persona.h"

#include <QString>
#include <optional>
#include <vector>

// The screens of the wizard (or of the tour) and where the user stands
// among them: which screen shows, which way the last move went, the persona
// chosen and the one last applied. It decides; the view draws and runs the
// effects it is told about.
class OnboardingNavigator
{
public:
    enum class ScreenKind { welcome, persona, typing, location, tour, finish };
    struct Screen {
        ScreenKind kind = ScreenKind::finish;
        // Meaningful for tour screens only.
        OnboardingTourPage page = OnboardingTourPage::wallpapers;
        bool operator==(const Screen&) const = default;
    };

    // What the primary button asks of the caller besides moving.
    enum class Effect { none, applyPersona, finish };

    // The persona is the one stored from an earlier run, if any.
    OnboardingNavigator(bool tourOnly, std::optional<Persona> persona);

    bool tourOnly() const { return m_tourOnly; }
    // The whole list, recomputed on every use: the founder's numbers page
    // comes right after the wallpapers.
    std::vector<Screen> screens() const;
    // The screen at step; any step outside the list reads as the finish.
    Screen current() const;
    int step() const { return m_step; }
    int screenCount() const { return int(screens().size()); }
    bool forward() const { return m_forward; }

    std::optional<Persona> persona() const { return m_persona; }
    std::optional<Persona> appliedPersona() const { return m_applied; }
    void choosePersona(Persona persona) { m_persona = persona; }

    // Moves to target, clamped to the list.
    void goTo(int target);
    void back() { goTo(m_step - 1); }
    // The primary button. On the persona screen with a persona chosen that
    // was not applied last, the answer is applyPersona (and the persona
    // counts as applied); on the finish screen it is finish and the step
    // stays; elsewhere the step moves on.
    Effect advance();

    bool showsBack() const { return m_step >= 1; }
    QString primaryLabel() const;

private:
    bool m_tourOnly;
    std::optional<Persona> m_persona;
    std::optional<Persona> m_applied;
    int m_step = 0;
    bool m_forward = true;
};
