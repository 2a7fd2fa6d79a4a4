/*
 * Keeps the position as a plain index into a list that is rebuilt from the mode and the persona at
 * each use. advance() moves that index and tells the caller what else to do; the caller carries
 * out the effect.
 */
#include "Features/Onboarding/OnboardingNavigator.h"

#include <algorithm>

OnboardingNavigator::OnboardingNavigator(bool tourOnly, std::optional<Persona> persona)
    : m_tourOnly(tourOnly)
    , m_persona(persona)
{
}

std::vector<OnboardingNavigator::Screen> OnboardingNavigator::screens() const
{
    using P = OnboardingTourPage;
    std::vector<Screen> list {{ScreenKind::welcome}};
    if (!m_tourOnly) {
        list.push_back({ScreenKind::persona});
        list.push_back({ScreenKind::typing});
        list.push_back({ScreenKind::location});
    }
    // A founder wants the numbers first; everyone else meets the calmer
    // pages before it.
    const std::vector<P> pages = m_persona == Persona::founder
        ? std::vector<P> {P::wallpapers, P::numbers, P::notch, P::wellbeing, P::everyday, P::pet}
        : std::vector<P> {P::wallpapers, P::notch, P::wellbeing, P::everyday, P::pet, P::numbers};
    for (const P page : pages)
        list.push_back({ScreenKind::tour, page});
    list.push_back({ScreenKind::finish});
    return list;
}

OnboardingNavigator::Screen OnboardingNavigator::current() const
{
    const std::vector<Screen> list = screens();
    if (m_step >= 0 && m_step < int(list.size()))
        return list[std::size_t(m_step)];
    return {ScreenKind::finish};
}

void OnboardingNavigator::goTo(int target)
{
    // Compared with the target before clamping: back() on step 0 stays at 0 but still counts as a
    // backward move.
    m_forward = m_step < target;
    m_step = std::clamp(target, 0, screenCount() - 1);
}

OnboardingNavigator::Effect OnboardingNavigator::advance()
{
    switch (current().kind) {
    case ScreenKind::persona: {
        Effect effect = Effect::none;
        // m_applied starts empty, so a persona stored by an earlier run is applied on the first
        // pass too. Coming back and continuing with the same choice does not apply it twice.
        if (m_persona && m_applied != m_persona) {
            m_applied = m_persona;
            effect = Effect::applyPersona;
        }
        goTo(m_step + 1);
        return effect;
    }
    case ScreenKind::finish:
        return Effect::finish;
    default:
        goTo(m_step + 1);
        return Effect::none;
    }
}

QString OnboardingNavigator::primaryLabel() const
{
    switch (current().kind) {
    case ScreenKind::persona:
        return m_persona ? QStringLiteral("Set it up") : QStringLiteral("Skip for now");
    case ScreenKind::finish:
        return QStringLiteral("Start using Kivo");
    default:
        return QStringLiteral("Continue");
    }
}
