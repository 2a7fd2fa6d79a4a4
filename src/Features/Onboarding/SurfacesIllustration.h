#pragma once

#include "Catalogue/WidgetKind.h"

#include <QColor>
#include <QWidget>
#include <vector>

// A miniature desktop with its notch, carrying the given widgets: tiles in
// the notch, short rows above the clock on the desktop.
class SurfacesIllustration : public QWidget
{
    Q_OBJECT
public:
    SurfacesIllustration(
        std::vector<WidgetKind> desktop, std::vector<WidgetKind> notch, const QColor& tint, QWidget* parent = nullptr);

    const std::vector<WidgetKind>& desktop() const { return m_desktop; }
    const std::vector<WidgetKind>& notch() const { return m_notch; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<WidgetKind> m_desktop;
    std::vector<WidgetKind> m_notch;
    QColor m_tint;
};
