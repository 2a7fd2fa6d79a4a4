/*
 * Makes the fonts, white labels, step columns and glows that the wizard's screens share. label
 * builds on font, white and setLabelColor, while paintGlow draws with the caller's painter and
 * restores its state afterwards.
 */
#include "Features/Onboarding/OnboardingStyle.h"

#include "Render/Fonts.h"

#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace OnboardingStyle {

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

QFont font(double size, QFont::Weight weight, bool rounded)
{
    return Fonts::font(size, weight, rounded ? Fonts::Design::rounded : Fonts::Design::standard);
}

void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

QLabel* label(const QString& text, double size, QFont::Weight weight, double opacity, QWidget* parent, bool wrap,
    Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    // Plain text keeps Qt from reading characters such as angle brackets as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font(size, weight));
    label->setAlignment(alignment);
    label->setWordWrap(wrap);
    setLabelColor(label, white(opacity));
    if (wrap)
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

QVBoxLayout* stepColumn(QWidget* step, int spacing)
{
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    // With the closing stretch the caller adds, this one splits the spare height evenly; without
    // that, the parts would sink to the bottom.
    column->addStretch(1);
    return column;
}

void paintGlow(QPainter& painter, const QPointF& centre, double diameter, double blur, const QColor& color)
{
    const double outer = diameter / 2 + blur;
    QRadialGradient gradient(centre, outer);
    QColor clear = color;
    clear.setAlphaF(0);
    // Full colour ends here, as a share of the outer radius. Diameter 72 and blur 12 give outer
    // 48, inner 24 / 48 = 0.5 and half strength at 36 / 48 = 0.75. A blur wider than the circle's
    // radius would go negative, hence the floor at 0.
    const double inner = std::max(0.0, (diameter / 2 - blur) / outer);
    gradient.setColorAt(0, color);
    gradient.setColorAt(inner, color);
    QColor half = color;
    half.setAlphaF(color.alphaF() * 0.5f);
    gradient.setColorAt((diameter / 2) / outer, half);
    gradient.setColorAt(1, clear);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, outer, outer);
    painter.restore();
}

} // namespace OnboardingStyle
