#pragma once

#include "Features/Integrations/ProviderDescriptor.h"

#include <QList>
#include <QString>

// The one table of integration providers, one ProviderDescriptor row each.
class ProviderRows
{
public:
    ProviderRows() = delete;

    static const QList<ProviderDescriptor>& all();
    // Null for an id no row describes (a removed provider's connection).
    static const ProviderDescriptor* find(const QString& id);
    // The row whose records a widget kind (by raw value) shows; null when
    // no provider feeds it.
    static const ProviderDescriptor* feeding(const QString& kind);
};
