#pragma once

#include "Ui/WidgetView.h"
#include "Ui/WrappedText.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <functional>

class QPainter;

// A widget view that draws its whole content itself from a list of laid-out
// parts: card faces, pictures, symbols, wrapped texts and painting steps. A
// subclass lays its content out for a width; the result is kept until the
// content changes, so painting never measures or wraps text, and the view
// reports the height it needs at any width it is given.
class DrawnContentView : public WidgetView
{
    Q_OBJECT
public:
    struct Fill {
        QRectF rect;
        double radius = 0;
        QColor colour;
    };
    struct Picture {
        QImage image; // already cut to the rectangle's shape
        QRectF rect;
        double radius = 0;
        QColor border; // a 1 pt line inside the rounded rectangle
    };
    struct Symbol {
        QString name;
        QRectF rect;
        QColor colour;
    };
    struct Text {
        WrappedText text;
        QPointF origin;
        QColor colour;
    };
    // What the parts above cannot say (gradients, curves, shadows, shaded
    // discs): painted from values the layout already measured, so painting
    // stays free of text measurement.
    using Painting = std::function<void(QPainter&)>;
    // Drawn in this order: fills, pictures, symbols, texts, paintings.
    struct Drawing {
        QList<Fill> fills;
        QList<Picture> pictures;
        QList<Symbol> symbols;
        QList<Text> texts;
        QList<Painting> paintings;
        QSize size {0, 0}; // 0 by 0 when there is nothing to show
        // The words on show in reading order, with whatever else tells two
        // drawings apart, for views that tell a change by them.
        QStringList shown;
    };

    explicit DrawnContentView(QWidget* parent = nullptr);

    // The content laid out at a width (whole points, at least 1); a copy of
    // what is kept, so it stays valid whatever is asked next.
    Drawing drawingAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    // The width the view takes when nothing is imposed on it.
    virtual int preferredWidth() const = 0;
    virtual Drawing draw(int width) const = 0;
    // To be called after the content changed: lays out afresh and announces it.
    void contentUpdated();

    void paintEvent(QPaintEvent* event) override;

    static QColor faded(QColor colour, double opacity);

private:
    // A few widths at most: the preferred one and the one the view is placed at.
    mutable QHash<int, Drawing> m_drawings;
};
