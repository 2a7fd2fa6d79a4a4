#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// One capsule per screen: the current one long, filled from white into the
// accent; those before it brighter than those after. Moves spring along.
class OnboardingProgress : public QWidget
{
    Q_OBJECT
public:
    explicit OnboardingProgress(QWidget* parent = nullptr);

    void setState(int count, int step, const QColor& accent);
    int count() const { return m_count; }
    int step() const { return m_step; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count = 0;
    int m_step = 0;
    // The drawn position of the long capsule, between steps while moving.
    double m_shown = 0;
    QColor m_accent;
    QVariantAnimation* m_animation;
};
