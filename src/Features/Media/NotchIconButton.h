#pragma once

#include "Features/Media/NotchButton.h"
#include "Ui/Palette.h"

// A round icon button of the media controls: a near-white disc with a dark
// icon when prominent (play and pause), else a faint disc with an icon in the
// palette's text colour. It brightens under the pointer and shrinks a little
// while pressed. The tooltip doubles as the accessible name.
class NotchIconButton : public NotchButton
{
    Q_OBJECT
public:
    NotchIconButton(const QString& symbol, double size, double iconSize, bool prominent, const Palette& palette,
        const QString& help, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol, const QString& help);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_size;
    double m_iconSize;
    bool m_prominent;
    Palette m_palette;
};
