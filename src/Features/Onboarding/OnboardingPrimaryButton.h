#pragma once

#include <QPushButton>

// The wizard's capsule button: a violet gradient with a soft glow, white
// rounded text; it shrinks a little and its glow dims while pressed. The
// compact form is the permission screens' "Allow".
class OnboardingPrimaryButton : public QPushButton
{
    Q_OBJECT
public:
    OnboardingPrimaryButton(const QString& text, bool compact, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_compact;
};
