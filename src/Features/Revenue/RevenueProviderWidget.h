#pragma once

#include "Ui/StatListView.h"

class AppState;
class PreferencesStore;

// The recurring-revenue figures of one subscription-revenue service
// ("chartmogul", "lemonsqueezy" or "dodo"), one block per account of that
// service whose latest fetch succeeded.
class RevenueProviderWidget : public StatListView
{
    Q_OBJECT
public:
    RevenueProviderWidget(const Palette& palette, AppState& state, PreferencesStore& prefs, const QString& provider,
        QWidget* parent = nullptr);

    QString provider() const { return m_provider; }

    static bool hasContent(const AppState& state, const QString& provider);

private:
    QString m_provider;
};
