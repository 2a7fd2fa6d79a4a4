#include "support/FakeFrontmostApp.h"

void FakeFrontmostApp::activate(const RunningApp& app)
{
    current = app;
    Q_EMIT appActivated(app);
}

RunningApp fakeApp(const QString& bundleID, const QString& name, const QString& icon)
{
    RunningApp app;
    app.bundleID = bundleID;
    if (!name.isEmpty())
        app.localizedName = name;
    if (!icon.isEmpty())
        app.iconPath = icon;
    return app;
}
