#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>

class QLabel;
class QPainter;
class QPointF;
class QVBoxLayout;
class QWidget;

// The wizard's type and colours: rounded type, white text at graded
// opacities over the dark backdrop, and the soft glows behind its icons.
namespace OnboardingStyle {

QColor white(double opacity);
QFont font(double size, QFont::Weight weight = QFont::Normal, bool rounded = true);

// A plain-text label in white at the opacity; wrapping ones take the height
// their text needs and are never cut short.
QLabel* label(const QString& text, double size, QFont::Weight weight, double opacity, QWidget* parent,
    bool wrap = false, Qt::Alignment alignment = Qt::AlignCenter);
void setLabelColor(QLabel* label, const QColor& color);

// The column of a step: its parts centred in the height it gets, `spacing`
// apart. The caller adds the parts, then a closing stretch.
QVBoxLayout* stepColumn(QWidget* step, int spacing);

// A blurred disc: a circle of the diameter softened by the blur radius,
// drawn as a radial falloff (the blur of a flat disc).
void paintGlow(QPainter& painter, const QPointF& centre, double diameter, double blur, const QColor& color);

} // namespace OnboardingStyle
