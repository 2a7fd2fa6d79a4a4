#pragma once

#include <QColor>
#include <QWidget>

// The large mark of a step: a soft glow, a faint disc with a thin edge and
// a symbol in its middle.
class OnboardingStepIcon : public QWidget
{
    Q_OBJECT
public:
    struct Look {
        QString symbol;
        double glowDiameter = 96;
        double glowBlur = 24;
        QColor glow;
        double disc = 72;
        double symbolSize = 28;
        QColor symbolColor = QColor::fromRgbF(1, 1, 1, 0.9f);
        // When valid, the symbol runs from white at the top-left to this.
        QColor symbolGradientEnd;
    };

    explicit OnboardingStepIcon(const Look& look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    void setLook(const Look& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};
