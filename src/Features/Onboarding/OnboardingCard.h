#pragma once

#include <QWidget>

// A faint white rounded box behind a group of lines, tiles or a row.
class OnboardingCard : public QWidget
{
    Q_OBJECT
public:
    // stroke 0 draws no edge.
    OnboardingCard(double radius, double fill, double stroke, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    double m_fill;
    double m_stroke;
};
