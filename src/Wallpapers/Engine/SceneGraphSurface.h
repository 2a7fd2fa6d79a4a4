#pragma once

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <memory>

class Layer;
class LayerItem;
class QQuickWidget;
class QWidget;
class SceneMirror;

// The GPU side of a live wallpaper view: a Qt Quick surface filling the
// view, where the scene's layer tree is mirrored into the scene graph. Per
// frame the CPU only brings the animated layers to the scene time; the
// compositing happens on the GPU. During a cross-fade the outgoing picture
// is a second mirror, frozen at its last time, over the new one.
class SceneGraphSurface : public QObject
{
    Q_OBJECT
public:
    explicit SceneGraphSurface(QWidget* view);
    ~SceneGraphSurface() override;

    // Readies a top-level window, before its native window is made, for
    // views drawn through the scene graph: adding the first such view to a
    // window that exists would make the window anew and lose what the
    // desktop was told about it.
    static void prepareWindow(QWidget* window);
    // Readies the application, before its first window, for the scene
    // graph: buffers are swapped without waiting for the screen's refresh,
    // since the surface renders on the GUI thread and the wallpaper paces
    // its own frames.
    static void prepareApplication();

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
    // The view's size now: the scene stretches from the size it was built at.
    void setViewSize(const QSizeF& size);
    // The picture as the GPU draws it (read back; for tests and grabs).
    QImage grab();

Q_SIGNALS:
    // A frame went to the screen.
    void framePresented();

private:
    void placeStage();

    QQuickWidget* m_widget = nullptr;
    LayerItem* m_stage = nullptr;
    std::unique_ptr<SceneMirror> m_scene;
    std::unique_ptr<SceneMirror> m_outgoing;
    QSizeF m_builtSize;
    QSizeF m_viewSize;
};
