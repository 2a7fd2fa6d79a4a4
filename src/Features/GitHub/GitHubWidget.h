#pragma once

#include "Ui/StatListView.h"

class AppState;
class PreferencesStore;

// The profile counts of each GitHub account (stars, followers, open pull
// requests, repositories) whose latest fetch succeeded and whose connection
// asks for them.
class GitHubWidget : public StatListView
{
    Q_OBJECT
public:
    GitHubWidget(const Palette& palette, AppState& state, PreferencesStore& prefs, QWidget* parent = nullptr);

    static bool hasContent(const AppState& state, const PreferencesStore& prefs);
};
