#pragma once

#include "Platform/DesktopWindowing.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWindow>

// Records what would be done natively to desktop-level windows; the Qt part
// (flags, geometry, native window) is the real one.
class FakeDesktopWindowing : public DesktopWindowing
{
public:
    struct Made {
        QPointer<QWindow> window;
        quint32 desktop = AllDesktops;
        bool hadNativeWindow = false; // when the native part ran
        bool wasVisible = false; // when the native part ran
        QRect geometry; // when the native part ran
    };

    bool available = true;
    bool compositing = true;
    QList<Made> made;
    QHash<const QWindow*, quint32> desktops;

    bool isAvailable() const override { return available; }
    bool canShowOverlays() const override { return compositing; }
    void setDesktop(QWindow* window, quint32 desktop) override { desktops.insert(window, desktop); }

protected:
    void applyNativeProperties(QWindow* window, quint32 desktop) override;
};
