#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <memory>

class CoveringLayers;
class Layer;
class LayerItem;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class QWidget;
class SceneMirror;
class TextureBank;

// The GPU side of a live wallpaper view: a Qt Quick window of its own
// filling the view, where the scene's layer tree is mirrored into the scene
// graph. The window renders on Qt's render thread, so the GUI thread only
// brings the animated layers to the scene time; the compositing, and the
// handing of the frame to the screen, happen elsewhere. During a
// cross-fade the outgoing picture is a second mirror, frozen at its last
// time, over the new one.
//
// The window covers every widget stacked over the view (the widget column,
// the wind-down overlay, a pet drawn inside the desktop window), so those
// are shown above the scene as textures of their pictures, taken again
// only when they paint.
class SceneGraphSurface : public QObject
{
    Q_OBJECT
public:
    explicit SceneGraphSurface(QWidget* view);
    ~SceneGraphSurface() override;

    QWidget* widget() const;
    bool hasScene() const { return m_scene != nullptr; }

    // Shows a tree built for builtSize at scene time t. keepOld leaves the
    // scene shown so far above it, frozen, for a cross-fade.
    void showScene(std::shared_ptr<Layer> root, const QSizeF& builtSize, double t, bool keepOld);
    // Freezes a copy of the scene as it is now above it, for a fade into
    // another moment of the same scene (the still frame).
    void freezeCopy();
    void setOutgoingOpacity(double opacity);
    void dropOutgoing();
    bool hasOutgoing() const { return m_outgoing != nullptr; }

    void advance(double t);
    // A frame asked for has not reached the screen yet. Asking for another
    // then would only hold the GUI thread up until the render thread is
    // free: frames are paced by the render loop.
    bool isFramePending() const;
    // The view's size now: the scene stretches from the size it was built at.
    void setViewSize(const QSizeF& size);
    // The picture as the GPU draws it (read back; for tests and grabs).
    QImage grab();
    // Textures made of the covering widgets' pictures so far (for tests
    // and diagnostics).
    int coveringUploads() const;

Q_SIGNALS:
    // A frame went to the screen.
    void framePresented();

private:
    void placeStage();
    void showCovering(QWidget* layer, const QImage& picture, const QRectF& where, int z);
    void dropCovering(QWidget* layer);

    QQuickWindow* m_window = nullptr;
    QWidget* m_container = nullptr;
    std::unique_ptr<QQmlEngine> m_engine;
    LayerItem* m_stage = nullptr;
    QQuickItem* m_covers = nullptr;
    std::shared_ptr<TextureBank> m_coverBank;
    QHash<QWidget*, LayerItem*> m_coverItems;
    qint64 m_coverKey = 0;
    CoveringLayers* m_covering = nullptr;
    std::unique_ptr<SceneMirror> m_scene;
    std::unique_ptr<SceneMirror> m_outgoing;
    QSizeF m_builtSize;
    QSizeF m_viewSize;
    bool m_framePending = false;
    QElapsedTimer m_pendingSince;
};
