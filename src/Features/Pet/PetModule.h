#pragma once

#include "Features/Pet/PetServices.h"
#include "Features/Pet/SystemPetRandom.h"
#include "Surface/FeatureModule.h"

#include <optional>

class QWidget;
struct ScreenInfo;

// The desktop pet: its settings pane, and the view of every pet window,
// which the Shell builds one per chosen screen while the pet is on.
class PetModule : public FeatureModule
{
public:
    PetModule(PetCues& cues, BackgroundProviders& backgrounds, WindowCoverage& coverage);

    QString name() const override { return QStringLiteral("pet"); }
    void registerWith(FeatureContext& context) override;

    // The content of the pet window of one screen; null before registerWith.
    QWidget* makeRootView(const ScreenInfo& screen);

private:
    PetCues& m_cues;
    BackgroundProviders& m_backgrounds;
    WindowCoverage& m_coverage;
    SystemPetRandom m_random;
    std::optional<PetServices> m_services;
};
