#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QTimer;
class QWidget;

// The widgets of a window stacked over one view (the widget column, the
// wind-down overlay, a pet drawn inside the window), as pictures: for a
// view that shows itself through a window of its own, which covers every
// sibling widget drawn over it. The widgets stay where they are and keep
// painting as they always have; each time one paints, its picture is taken
// again, once per event-loop turn, and nothing else makes a new one: a
// widget at rest costs nothing, however often the view below changes.
class CoveringLayers : public QObject
{
    Q_OBJECT
public:
    explicit CoveringLayers(QWidget* view);
    ~CoveringLayers() override;

    // The covering widgets, bottom to top.
    QList<QWidget*> layers() const;
    // Takes every picture again (after the window lost its textures).
    void retakeAll();
    // Pictures taken so far (for tests and diagnostics).
    int captures() const { return m_captures; }

Q_SIGNALS:
    // A covering widget's picture (at the view's device pixel ratio) and
    // where it lies in the view's coordinates; z counts from the bottom.
    // Only the part where it draws anything: a null picture where it draws
    // nothing at all.
    void pictureChanged(QWidget* layer, const QImage& picture, const QRectF& where, int z);
    // The widget covers the view no more (hidden, lowered or gone).
    void layerGone(QWidget* layer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Finds the covering widgets again and watches everything whose change
    // could make another one cover the view.
    void rescan();
    void capture();
    QRect placeOf(QWidget* layer) const;
    // The pixels of a picture that are not clear.
    static QRect drawnPart(const QImage& picture);

    QWidget* m_view;
    QList<QPointer<QWidget>> m_layers;
    QList<QPointer<QObject>> m_watched;
    QList<QPointer<QWidget>> m_dirty;
    QHash<QWidget*, QRect> m_places;
    QTimer* m_rescan;
    QTimer* m_capture;
    // Set while a picture is taken: the paint that taking it causes is ours.
    bool m_capturing = false;
    int m_captures = 0;
};
