#pragma once

#include "Platform/MenuItem.h"

#include <QList>
#include <QObject>
#include <QString>

// The app's icon in the desktop's tray (notification area) with its menu.
// The owner replaces the whole menu whenever menuAboutToShow() is emitted, so
// the menu always shows the current state.
class StatusItem : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // resourcePath names an SVG; a template image is a one-colour glyph that
    // the item recolours so it reads on light and dark panels alike.
    virtual void setImage(const QString& resourcePath, const QString& accessibilityDescription, bool isTemplate) = 0;
    // Replaces every entry of the menu.
    virtual void setMenu(const QList<MenuItem>& items) = 0;
    // False when the desktop has no tray to show the item in.
    virtual bool isAvailable() const = 0;

Q_SIGNALS:
    // Just before the menu opens; rebuilding it from here is safe.
    void menuAboutToShow();
};
