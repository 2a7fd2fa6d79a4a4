#pragma once

#include "Ui/Palette.h"

#include <QImage>
#include <QWidget>

// The still picture of the "solid" and "auto" backgrounds: the palette's two
// background colours as a vertical gradient, three soft accent glows and a
// light black veil. It never animates; the picture is drawn once per size
// and palette and kept.
class AmbientBackgroundView : public QWidget
{
    Q_OBJECT
public:
    explicit AmbientBackgroundView(const Palette& palette, QWidget* parent = nullptr);

    const Palette& palette() const { return m_palette; }
    void setPalette(const Palette& palette);

    struct Glow {
        QPointF centre;
        double radius;
    };
    // The three glows for a canvas of this size, in drawing order.
    static QList<Glow> glows(const QSizeF& size);
    static void paint(QPainter& painter, const QSizeF& size, const Palette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Palette m_palette;
    QImage m_picture;
    // A band of screen rows the picture is spread out into as it is drawn.
    QImage m_band;
};
