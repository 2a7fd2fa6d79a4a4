#pragma once

#include "Surface/FeatureModule.h"

class StorageStore;

// The storage widget and the volume store behind it (refreshes, the daily
// free-space record and the low-space notice).
class StorageModule : public FeatureModule
{
public:
    explicit StorageModule(StorageStore& store);

    QString name() const override { return QStringLiteral("storage"); }
    void registerWith(FeatureContext& context) override;
    void start() override;

private:
    StorageStore& m_store;
};
