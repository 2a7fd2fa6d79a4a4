#pragma once

#include "Ui/StatListView.h"

class AppState;
class PreferencesStore;

// Today's Stripe takings and the account's key counts, one block per Stripe
// account whose latest fetch succeeded.
class RevenueWidget : public StatListView
{
    Q_OBJECT
public:
    RevenueWidget(const Palette& palette, AppState& state, PreferencesStore& prefs, QWidget* parent = nullptr);

    static bool hasContent(const AppState& state, const PreferencesStore& prefs);
};
