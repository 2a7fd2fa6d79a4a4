#pragma once

#include "Platform/AccessibilityPermissionBackend.h"

#include <QByteArray>

// "Trusted" means the X server offers XInput2 (2.0 or later), whose raw
// events let the input tap count keys and clicks in every window. Each check
// opens a short-lived connection of its own: announcing a version on the
// toolkit's connection could lower the version the toolkit negotiated.
class XInputAccessibilityBackend : public AccessibilityPermissionBackend
{
public:
    // An empty display name means the display the application runs on, else
    // $DISPLAY.
    explicit XInputAccessibilityBackend(const QByteArray& displayName = QByteArray());

    bool isTrusted() override;

private:
    QByteArray displayName() const;

    QByteArray m_displayName;
};
