#include "Wallpapers/Engine/SceneGraphSurface.h"

#include "Render/Layer.h"
#include "Render/SceneGraph/LayerItem.h"
#include "Render/SceneGraph/SceneMirror.h"
#include "Render/SceneGraph/TextureBank.h"
#include "Wallpapers/Engine/CoveringLayers.h"

#include <QMutex>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWidget>

namespace {

// One frame at a time across the screens' render threads. Each window has
// a render thread of its own, and a software rasteriser that presents
// through Xlib deadlocks when two of them ask the X server at once (two
// screens froze on their first frame); on a GPU the frames are short and
// this costs nothing.
QMutex frameLock;
thread_local bool holdsFrameLock = false;

void beginFrame()
{
    if (holdsFrameLock)
        return; // the last frame never ended (it was dropped): still ours
    frameLock.lock();
    holdsFrameLock = true;
}

void endFrame()
{
    if (!holdsFrameLock)
        return;
    holdsFrameLock = false;
    frameLock.unlock();
}

} // namespace

SceneGraphSurface::SceneGraphSurface(QWidget* view)
    : QObject(view)
    , m_window(new QQuickWindow)
    , m_engine(std::make_unique<QQmlEngine>())
    , m_coverBank(std::make_shared<TextureBank>())
{
    m_window->setColor(Qt::black);
    // Clicks go through to what lies below, as everywhere on the desktop
    // window.
    m_window->setFlag(Qt::WindowTransparentForInput);
    connect(m_window, &QQuickWindow::beforeFrameBegin, m_window, &beginFrame, Qt::DirectConnection);
    connect(m_window, &QQuickWindow::afterFrameEnd, m_window, &endFrame, Qt::DirectConnection);
    m_container = QWidget::createWindowContainer(m_window, view);
    m_container->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_container->setFocusPolicy(Qt::NoFocus);
    m_container->setGeometry(view->rect());
    m_container->show();
    m_stage = new LayerItem(nullptr, m_window->contentItem());
    // Over the scene, whatever the window hides of the widgets above it.
    m_covers = new QQuickItem(m_window->contentItem());
    connect(
        m_window, &QQuickWindow::afterFrameEnd, this,
        [this] {
            m_framePending = false;
            Q_EMIT framePresented();
        },
        Qt::QueuedConnection);

    m_covering = new CoveringLayers(view);
    connect(m_covering, &CoveringLayers::pictureChanged, this, &SceneGraphSurface::showCovering);
    connect(m_covering, &CoveringLayers::layerGone, this, &SceneGraphSurface::dropCovering);
    // The pictures are not kept on this side: lost textures are taken anew.
    connect(
        m_window, &QQuickWindow::sceneGraphInvalidated, m_covering, &CoveringLayers::retakeAll, Qt::QueuedConnection);
}

SceneGraphSurface::~SceneGraphSurface()
{
    delete m_covering;
    m_outgoing.reset();
    m_scene.reset();
    // The container (the view's child) takes the window with it.
}

QWidget* SceneGraphSurface::widget() const
{
    return m_container;
}

void SceneGraphSurface::showScene(std::shared_ptr<Layer> root, const QSizeF& builtSize, double t, bool keepOld)
{
    if (keepOld && m_scene)
        m_outgoing = std::move(m_scene);
    else
        m_outgoing.reset();
    m_scene = std::make_unique<SceneMirror>(std::move(root), m_stage, *m_engine, m_container->devicePixelRatioF(), t);
    if (m_outgoing)
        m_outgoing->item()->stackAfter(m_scene->item());
    m_builtSize = builtSize;
    placeStage();
}

void SceneGraphSurface::freezeCopy()
{
    if (!m_scene)
        return;
    m_outgoing = std::make_unique<SceneMirror>(
        m_scene->root(), m_stage, *m_engine, m_container->devicePixelRatioF(), m_scene->time());
    m_outgoing->item()->stackAfter(m_scene->item());
}

void SceneGraphSurface::setOutgoingOpacity(double opacity)
{
    if (m_outgoing)
        m_outgoing->item()->setOpacity(opacity);
}

void SceneGraphSurface::dropOutgoing()
{
    m_outgoing.reset();
}

void SceneGraphSurface::advance(double t)
{
    if (!m_scene)
        return;
    m_scene->advance(t);
    // A frame even where nothing moved, so that the wait always ends.
    m_window->update();
    m_framePending = true;
    m_pendingSince.start();
}

bool SceneGraphSurface::isFramePending() const
{
    // A window that cannot render (not exposed) never reports a frame: it
    // holds the scene up for a moment at most.
    constexpr qint64 longestWaitMs = 250;
    return m_framePending && !m_pendingSince.hasExpired(longestWaitMs);
}

void SceneGraphSurface::setViewSize(const QSizeF& size)
{
    m_viewSize = size;
    m_container->resize(size.toSize());
    placeStage();
}

void SceneGraphSurface::placeStage()
{
    // While a resize settles the scene built for the old size is stretched.
    QTransform stretch;
    if (m_builtSize.width() > 0 && m_builtSize.height() > 0 && !m_viewSize.isEmpty())
        stretch = QTransform::fromScale(
            m_viewSize.width() / m_builtSize.width(), m_viewSize.height() / m_builtSize.height());
    m_stage->setMatrix(stretch);
}

QImage SceneGraphSurface::grab()
{
    return m_window->grabWindow();
}

int SceneGraphSurface::coveringUploads() const
{
    return m_coverBank->uploads();
}

void SceneGraphSurface::showCovering(QWidget* layer, const QImage& picture, const QRectF& where, int z)
{
    if (picture.isNull()) {
        dropCovering(layer);
        return;
    }
    LayerItem*& item = m_coverItems[layer];
    if (!item)
        item = new LayerItem(m_coverBank, m_covers);
    item->setZ(z);
    item->setMatrix(QTransform::fromTranslate(where.x(), where.y()));
    // Handed over, not kept: the texture is all the window needs of it.
    item->setContent(++m_coverKey, picture, QRectF(QPointF(), where.size()), {});
}

void SceneGraphSurface::dropCovering(QWidget* layer)
{
    delete m_coverItems.take(layer);
}
