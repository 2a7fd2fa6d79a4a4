#pragma once

#include "Features/Notch/NotchPanelModel.h"

#include <QGraphicsView>
#include <QPointer>
#include <QRegion>

class AppState;
class BackgroundProviders;
class Coalescer;
class NotchAnimator;
class NotchDropTarget;
class PreferencesStore;
class QGraphicsProxyWidget;
class QMimeData;
class WallpaperContentView;
class WidgetViewFactory;
struct Palette;

// The panel as drawn in its window: the black notch shape hanging from the
// top centre, sized and rounded by the model's phase with a soft shadow,
// and inside it, while the content is mounted, the header and the widgets
// placed in the notch, scaled by fitScale and still interactive (a proxy
// widget in a graphics scene). The shape springs between phases; the
// content fades, sharpens and settles in after the shape has opened. Files
// dropped on the open panel go to the drop target; context menus and
// tooltips go to the content's widget under the pointer.
class NotchPanelView : public QGraphicsView
{
    Q_OBJECT
public:
    NotchPanelView(AppState& state, PreferencesStore& prefs, const BackgroundProviders& backgrounds,
        NotchPanelModel& model, WidgetViewFactory& factory, NotchDropTarget* dropTarget, const QSize& windowSize,
        QWidget* parent = nullptr);
    ~NotchPanelView() override;

    // The colours inside the panel: black, white text, the wallpaper's
    // accent lifted towards white.
    static Palette panelPalette(const Palette& wallpaper);

    // The shape's frame in the view (flares included), as drawn now.
    QRectF shapeFrame() const;
    // The reveal of the content now: 0 hidden, 1 fully shown.
    double reveal() const;
    QWidget* content() const;
    WallpaperContentView* widgets() const { return m_widgets; }
    NotchAnimator& shapeAnimator() const { return *m_shape; }
    NotchAnimator& revealAnimator() const { return *m_reveal; }

Q_SIGNALS:
    // Where the window shows anything (for windows that cannot blend).
    void visibleRegionChanged(const QRegion& region);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    class Body;

    QVector<double> shapeTarget(NotchPanelModel::Phase phase) const;
    void phaseChanged(NotchPanelModel::Phase phase, NotchMotion::Kind motion);
    void mountContent(bool mounted);
    void measureContent();
    void layoutScene();
    bool dropIsValid(const QMimeData* mime) const;

    AppState& m_state;
    PreferencesStore& m_prefs;
    const BackgroundProviders& m_backgrounds;
    NotchPanelModel& m_model;
    WidgetViewFactory& m_factory;
    NotchDropTarget* m_dropTarget;
    Body* m_body = nullptr;
    NotchAnimator* m_shape;
    NotchAnimator* m_reveal;
    NotchAnimator* m_highlight;
    Coalescer* m_remeasure;
    QGraphicsProxyWidget* m_proxy = nullptr;
    QPointer<QWidget> m_content;
    WallpaperContentView* m_widgets = nullptr;
    QRegion m_visibleRegion;
    QColor m_accent {Qt::white};
};
