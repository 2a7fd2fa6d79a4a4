#pragma once

#include "Platform/FrontmostApp.h"

// A frontmost app the test sets; activate() also announces the activation,
// as the desktop does when another app comes to the front.
class FakeFrontmostApp : public FrontmostApp
{
    Q_OBJECT
public:
    using FrontmostApp::FrontmostApp;

    std::optional<RunningApp> frontmost() override { return current; }

    // Makes the app frontmost and announces it.
    void activate(const RunningApp& app);
    // Announces an activation without changing what frontmost() answers
    // (several activations between two ticks).
    void announce(const RunningApp& app) { Q_EMIT appActivated(app); }

    std::optional<RunningApp> current;
};

// An app with a name; no icon unless given.
RunningApp fakeApp(const QString& bundleID, const QString& name = QString(), const QString& icon = QString());
