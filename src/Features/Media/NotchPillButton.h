#pragma once

#include "Features/Media/NotchButton.h"
#include "Ui/Palette.h"

// A capsule text button of the media controls (the timers' preset and "+1"
// pills): a faint capsule that brightens under the pointer and shrinks a
// little while pressed.
class NotchPillButton : public NotchButton
{
    Q_OBJECT
public:
    NotchPillButton(const QString& title, const Palette& palette, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QFont titleFont();
    static constexpr int kHeight = 28;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Palette m_palette;
};
