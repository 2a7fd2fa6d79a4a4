#pragma once

#include "Features/Everyday/EverydayCalmLine.h"

#include <QPointF>

class QWidget;
class EverydayButton;
class EverydayStore;

// A missing-permission state: the calm line and, in the notch panel only, an
// "Open Settings" button under its text that opens the settings page of that
// permission. The owning widget places the button where buttonOrigin() says.
class EverydayPermissionHint
{
public:
    static constexpr double kSpacing = 8;
    static constexpr double kIndent = 32; // under the calm line's text

    EverydayPermissionHint(
        const QString& icon, const QString& text, const QString& settingsAnchor, const Palette& palette, bool inNotch);

    const EverydayCalmLine& line() const { return m_line; }
    const QString& settingsAnchor() const { return m_anchor; }
    bool showsButton() const { return m_inNotch; }

    // The height with the button when it shows (buttonHeight: its size hint).
    double height(double buttonHeight) const;
    QPointF buttonOrigin() const { return QPointF(kIndent, EverydayCalmLine::kHeight + kSpacing); }
    void paint(QPainter& painter, const QPointF& topLeft, double maxWidth) const;

    // A button for the hint, parented to parent and wired to open the page
    // through the store's opener.
    EverydayButton* makeButton(QWidget* parent, const EverydayStore& store) const;

    // The settings page of an anchor ("Privacy_Calendars", "Privacy_Contacts").
    static QString settingsLink(const QString& anchor);
    // Opens it through the store; false when the anchor makes no valid
    // address or the page could not be opened.
    static bool openSettings(const QString& anchor, const EverydayStore& store);

private:
    EverydayCalmLine m_line;
    QString m_anchor;
    Palette m_palette;
    bool m_inNotch;
};
