#pragma once

#include "Surface/FeatureModule.h"

// The money and spend widgets of the connected web services.
class RevenueModule : public FeatureModule
{
public:
    QString name() const override { return QStringLiteral("revenue"); }
    void registerWith(FeatureContext& context) override;
};
