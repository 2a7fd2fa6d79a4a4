#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>

class QMouseEvent;

class WidgetScaleLayout;

// One widget view at its size option: the view is laid out at its base
// width (or its own size) and drawn scaled from its top-left corner; the slot
// takes the scaled room. The view itself stays hidden; the slot draws it into
// a cached image at the scale, so text and symbols are drawn at the size they
// are seen rather than stretched afterwards. The image is drawn again only
// after the view announces a change.
//
// A slot lets clicks through until it is made interactive; then it hands
// the pointer's events to the hidden view's widget under the pointer, at the
// view's own scale, since Qt delivers nothing to a hidden widget itself:
// presses, releases and double clicks; moves, to the widget that took the
// press or, with no button held, to one that tracks the mouse; the entering
// and leaving of widgets as the pointer crosses them; context menus and
// tooltips.
class WidgetSlot : public QWidget
{
    Q_OBJECT
public:
    // Takes ownership of view. Without a base width the view takes its own
    // ideal size.
    WidgetSlot(QWidget* view, double scale, std::optional<int> baseWidth, QWidget* parent = nullptr);

    QWidget* view() const { return m_view; }
    double scale() const;
    // The view's own size, before scaling.
    QSize viewSize() const;

    // The view drawn at the slot's scale, for a device pixel ratio.
    QImage image(double devicePixelRatio);
    bool isImageCurrent() const { return !m_dirty; }

    QSize sizeHint() const override;

    // Whether the view takes clicks (the notch panel's widgets do; the
    // desktop column's are click-through).
    void setInteractive(bool interactive);

Q_SIGNALS:
    // The view announced that what it draws (or its size) changed.
    void changed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private Q_SLOTS:
    void viewChanged();

private:
    void forwardMouse(QMouseEvent* event);
    // The view's widget at a point of the slot (the view itself between its
    // children).
    QWidget* widgetAt(const QPointF& onSlot);
    // The pointer is over `widget` now (none: it left the slot); the
    // widgets it left and entered hear of it.
    void hover(QWidget* widget, const QPointF& onSlot, const QPointF& global);
    void forwardHelp(QEvent* event);

    QWidget* m_view;
    WidgetScaleLayout* m_layout;
    QImage m_image;
    double m_imageRatio = 0;
    bool m_dirty = true;
    // The size last announced to the column (updateGeometry).
    QSize m_announcedSize;
    // The view's widget that took the press: it gets the moves and the
    // release, wherever they happen, as a grabbing widget would.
    QPointer<QWidget> m_grabber;
    // The view's widget under the pointer, for its enter and leave.
    QPointer<QWidget> m_hovered;
};
