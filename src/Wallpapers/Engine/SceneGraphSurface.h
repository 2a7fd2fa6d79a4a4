#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <atomic>
#include <memory>

class CoveringLayers;
class Layer;
class LayerItem;
class QQmlComponent;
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
// cross-fade to another scene the outgoing picture is the old scene's
// mirror, frozen at its last time, over the new one; a fade into another
// moment of the same scene (its still frame) shows one texture of the
// frame as it was over the one mirror, so no second tree is built.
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
    // Keeps the picture as it is now above the scene, as one texture, for a
    // fade into another moment of the same scene (the still frame). The
    // scene stays at this moment until the picture has been taken.
    void freezePicture();
    void setOutgoingOpacity(double opacity);
    void dropOutgoing();
    bool hasOutgoing() const { return m_outgoing != nullptr || m_frozen != nullptr; }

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
    // Items the scene's mirrors are made of, and the textures made for
    // them (for tests and diagnostics).
    int mirroredItems() const;
    int sceneUploads() const;

Q_SIGNALS:
    // A frame went to the screen.
    void framePresented();

private:
    void placeStage();
    void dropFrozen();
    static void releaseFreedMemory();
    static void limitAtlas();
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
    std::unique_ptr<QQmlComponent> m_frozenComponent;
    QQuickItem* m_frozen = nullptr;
    // Scene-graph syncs so far, counted on the render thread while the GUI
    // thread waits; the frozen picture is taken in the first sync after
    // it was asked for.
    std::atomic<int> m_syncs = 0;
    int m_frozenAtSync = -1;
    QSizeF m_builtSize;
    QSizeF m_viewSize;
    bool m_framePending = false;
    // The first frame of a scene just built has let its rasters go.
    bool m_trimAfterFrame = false;
    QElapsedTimer m_pendingSince;
    qint64 m_frameStartNs = 0;
};
