#pragma once

#include <QVBoxLayout>
#include <QWidget>

// A rounded card tinted with the text colour at a low opacity, holding its
// content in a vertical layout: the body of a settings group, and the chrome
// of the displays, desktops, countdowns and notch cards.
class SettingsCard : public QWidget
{
    Q_OBJECT
public:
    // fill and stroke are opacities of the text colour; stroke 0 draws no edge.
    SettingsCard(double radius, double fill, double stroke, QWidget* parent = nullptr);

    QVBoxLayout* contentLayout() const { return m_layout; }
    void addWidget(QWidget* widget) { m_layout->addWidget(widget); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    double m_fill;
    double m_stroke;
    QVBoxLayout* m_layout;
};
