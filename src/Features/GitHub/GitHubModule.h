#pragma once

#include "Surface/FeatureModule.h"

// The GitHub counts and contribution graph widgets.
class GitHubModule : public FeatureModule
{
public:
    QString name() const override { return QStringLiteral("github"); }
    void registerWith(FeatureContext& context) override;
};
