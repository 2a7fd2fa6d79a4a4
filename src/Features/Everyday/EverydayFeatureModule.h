#pragma once

#include "Surface/FeatureModule.h"

class AppState;

// The everyday widgets as the Shell assembles them: their views and options
// panels, and the everyday engine started at its point of start-up.
class EverydayFeatureModule : public FeatureModule
{
public:
    explicit EverydayFeatureModule(AppState& state);

    QString name() const override { return QStringLiteral("everyday"); }
    void registerWith(Registries& registries) override;
    void start() override;

private:
    AppState& m_state;
};
