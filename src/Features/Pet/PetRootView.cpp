#include "Features/Pet/PetRootView.h"

#include "Features/Pet/PetStageView.h"
#include "Platform/DesktopWindowing.h"
#include "Platform/WindowCoverage.h"
#include "State/AppState.h"
#include "State/PetCues.h"
#include "State/PreferencesStore.h"
#include "Ui/Palette.h"

#include <QVBoxLayout>
#include <algorithm>

namespace {

PetMotion::Act actOf(PetCues::Cue cue)
{
    switch (cue) {
    case PetCues::Cue::stretchBreak:
        return PetMotion::Act::stretchBreak;
    case PetCues::Cue::drinkWater:
        return PetMotion::Act::drinkWater;
    case PetCues::Cue::celebrate:
        return PetMotion::Act::celebrate;
    }
    return PetMotion::Act::celebrate;
}

} // namespace

PetRootView::PetRootView(const PetServices& services, const ScreenInfo& screen, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_screen(screen)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setProperty(DesktopWindowing::OverlayOnlyProperty, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stage
        = new PetStageView(PetStageView::Mode::roam, services.prefs.petKind(), services.clock, services.random, this);
    layout->addWidget(m_stage);
    // The window this view fills covers its screen. Sized and laid out now,
    // the stage has the screen's width from its first tick on, which places
    // a new pet along that width (not along a default widget's).
    resize(screen.geometry.size());
    layout->activate();

    connect(&services.prefs, &PreferencesStore::changed, this, &PetRootView::refresh);
    connect(&services.state, &AppState::changed, this, &PetRootView::refresh);
    connect(&services.cues, &PetCues::latestChanged, this, &PetRootView::refresh);
    connect(&services.cues, &PetCues::focusNapChanged, this, &PetRootView::refresh);
    connect(&services.screens, &Screens::workAreaChanged, this, &PetRootView::refresh);
    // A fullscreen window on this screen hides the pet: no frames while it does.
    connect(&services.coverage, &WindowCoverage::changed, this,
        [this] { m_stage->setOccluded(m_services.coverage.isCovered(m_screen.geometry)); });
    m_stage->setOccluded(services.coverage.isCovered(screen.geometry));
    refresh();
}

double PetRootView::heightOf(PetSize size)
{
    switch (size) {
    case PetSize::small:
        return 60;
    case PetSize::medium:
        return 84;
    case PetSize::large:
        return 112;
    }
    return 84;
}

PetStageConfig PetRootView::currentConfig() const
{
    const PreferencesStore& prefs = m_services.prefs;
    PetStageConfig config;
    config.enabled = prefs.petEnabled();
    config.kind = prefs.petKind();
    config.style = prefs.petStyle();
    config.height = heightOf(prefs.petSize());
    config.accent = Palette::resolve(prefs, m_services.state, m_services.backgrounds).accent;
    config.userIdle = m_services.state.activity().isIdle;
    // The screen as it is now: a panel may have come or gone at the bottom.
    const ScreenInfo screen = m_services.screens.find(m_screen.id).value_or(m_screen);
    config.bottomInset = std::max(0, screen.insets.bottom());
    config.focusNap = m_services.cues.focusNap();
    if (const auto& latest = m_services.cues.latest()) {
        config.cue = actOf(latest->cue);
        config.cueAt = latest->at;
    }
    return config;
}

void PetRootView::refresh()
{
    m_stage->apply(currentConfig());
}
