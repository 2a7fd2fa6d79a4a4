#pragma once

#include <QAbstractButton>

class QVariantAnimation;

// An on/off switch: a pill whose knob slides to the right when on. Space and
// clicks flip it; it takes keyboard focus like any button.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(34, 20); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void animateKnob();

    double m_position = 0.0; // 0 off, 1 on
    QVariantAnimation* m_animation;
};
