#pragma once

#include "Ui/StatListView.h"

class AppState;
class PreferencesStore;

// The figures of a startup listed on TrustMRR, one block per connection whose
// latest fetch succeeded, with the chips as the provider made them.
class TrustMRRWidget : public StatListView
{
    Q_OBJECT
public:
    TrustMRRWidget(const Palette& palette, AppState& state, QWidget* parent = nullptr);

    static bool hasContent(const AppState& state, const PreferencesStore& prefs);
};
