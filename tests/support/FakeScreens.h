#pragma once

#include "Platform/Screens.h"

// Screens a test makes up; changes signal at once.
class FakeScreens : public Screens
{
    Q_OBJECT
public:
    using Screens::Screens;

    QList<ScreenInfo> screens() const override { return m_screens; }

    // A screen with the work area worked out from the insets.
    static ScreenInfo make(
        const QString& id, const QRect& geometry, const QMargins& insets = QMargins(), bool primary = false);

    // Replaces the screens and emits screensChanged().
    void setScreens(const QList<ScreenInfo>& screens);
    // Changes one screen's insets and emits workAreaChanged().
    void setInsets(qsizetype index, const QMargins& insets);

private:
    QList<ScreenInfo> m_screens;
};
