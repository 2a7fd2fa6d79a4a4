#include "Wallpapers/Engine/SceneGraphSurface.h"

#include "Render/Layer.h"
#include "Render/SceneGraph/LayerItem.h"
#include "Render/SceneGraph/SceneMirror.h"
#include "Render/SceneGraph/TextureBank.h"
#include "Wallpapers/Engine/CoveringLayers.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWidget>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

Q_LOGGING_CATEGORY(lcSurface, "kivo.wallpaper.gpu")
Q_LOGGING_CATEGORY(lcFrameCost, "kivo.wallpaper.frames", QtWarningMsg)

// The processor time this thread has had so far.
qint64 threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The frame as it is shown, taken once into a texture over the scene.
constexpr char frozenPictureSource[] = R"(import QtQuick
ShaderEffectSource {
    live: false
    hideSource: false
}
)";

int itemsUnder(const QQuickItem* item)
{
    int count = 0;
    for (const QQuickItem* child : item->childItems())
        count += 1 + itemsUnder(child);
    return count;
}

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

void SceneGraphSurface::limitAtlas()
{
    // The scene graph sizes its atlas of small textures to the screen (a
    // 2048 px square, 16 MB, on a 1080p one). Ours holds the figures of
    // sprite sheets, a few pixels each: a 512 px page holds hundreds, and
    // another page is added should they not fit.
    for (const char* side : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(side))
            qputenv(side, "512");
    }
}

SceneGraphSurface::SceneGraphSurface(QWidget* view)
    : QObject(view)
    , m_window((limitAtlas(), new QQuickWindow))
    , m_engine(std::make_unique<QQmlEngine>())
    , m_coverBank(std::make_shared<TextureBank>())
{
    m_window->setColor(Qt::black);
    // Clicks go through to what lies below, as everywhere on the desktop
    // window.
    m_window->setFlag(Qt::WindowTransparentForInput);
    connect(m_window, &QQuickWindow::beforeFrameBegin, m_window, &beginFrame, Qt::DirectConnection);
    connect(m_window, &QQuickWindow::afterFrameEnd, m_window, &endFrame, Qt::DirectConnection);
    connect(
        m_window, &QQuickWindow::beforeSynchronizing, m_window, [this] { ++m_syncs; }, Qt::DirectConnection);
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
            // What a frame costs the GUI thread, from bringing the scene
            // forward to handing it to the render thread (for benchmarks).
            if (m_framePending && lcFrameCost().isDebugEnabled())
                qCDebug(lcFrameCost) << "presented after" << double(threadCpuNs() - m_frameStartNs) / 1e6
                                     << "ms of the GUI thread";
            m_framePending = false;
            if (m_trimAfterFrame) {
                m_trimAfterFrame = false;
                releaseFreedMemory();
            }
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
    dropOutgoing();
    m_scene.reset();
    // The container (the view's child) takes the window with it.
}

QWidget* SceneGraphSurface::widget() const
{
    return m_container;
}

void SceneGraphSurface::showScene(std::shared_ptr<Layer> root, const QSizeF& builtSize, double t, bool keepOld)
{
    // A scene under way to its still frame is done with its picture.
    dropFrozen();
    if (keepOld && m_scene)
        m_outgoing = std::move(m_scene);
    else
        m_outgoing.reset();
    m_scene = std::make_unique<SceneMirror>(std::move(root), m_stage, *m_engine, m_container->devicePixelRatioF(), t);
    if (m_outgoing)
        m_outgoing->item()->stackAfter(m_scene->item());
    m_builtSize = builtSize;
    placeStage();
    m_trimAfterFrame = true;
}

void SceneGraphSurface::releaseFreedMemory()
{
#ifdef __GLIBC__
    // Building a scene rasterises every layer's content on this thread, and
    // the render thread lets each picture go once uploaded: megabytes freed
    // at once, which the allocator would otherwise keep for good.
    malloc_trim(0);
#endif
}

void SceneGraphSurface::freezePicture()
{
    if (!m_scene || m_frozen)
        return;
    if (!m_frozenComponent) {
        m_frozenComponent = std::make_unique<QQmlComponent>(m_engine.get());
        m_frozenComponent->setData(frozenPictureSource, QUrl());
    }
    auto* frozen = qobject_cast<QQuickItem*>(m_frozenComponent->beginCreate(m_engine->rootContext()));
    if (!frozen) {
        qCWarning(lcSurface) << "the frame cannot be kept for a fade:" << m_frozenComponent->errorString();
        return;
    }
    // The stage's own stretch is not part of its picture: the picture is
    // the scene at the size it was built, stretched as the stage is.
    const QSizeF built = m_builtSize.isEmpty() ? m_viewSize : m_builtSize;
    const double scale = m_container->devicePixelRatioF();
    frozen->setProperty("sourceItem", QVariant::fromValue(static_cast<QQuickItem*>(m_stage)));
    frozen->setProperty("sourceRect", QRectF(QPointF(), built));
    frozen->setProperty("textureSize", (built * scale).toSize());
    frozen->setSize(m_viewSize.isEmpty() ? built : m_viewSize);
    m_frozenComponent->completeCreate();
    frozen->setParentItem(m_window->contentItem());
    frozen->stackAfter(m_stage);
    m_frozen = frozen;
    m_frozenAtSync = m_syncs.load();
}

void SceneGraphSurface::setOutgoingOpacity(double opacity)
{
    if (m_outgoing)
        m_outgoing->item()->setOpacity(opacity);
    if (m_frozen)
        m_frozen->setOpacity(opacity);
}

void SceneGraphSurface::dropOutgoing()
{
    m_outgoing.reset();
    dropFrozen();
}

void SceneGraphSurface::dropFrozen()
{
    delete m_frozen;
    m_frozen = nullptr;
    m_frozenAtSync = -1;
}

void SceneGraphSurface::advance(double t)
{
    if (!m_scene)
        return;
    if (lcFrameCost().isDebugEnabled())
        m_frameStartNs = threadCpuNs();
    // Until the frozen picture is taken the scene shows the moment it keeps.
    if (!m_frozen || m_syncs.load() != m_frozenAtSync)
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
    // Sized as built, so that a picture can be taken of it (an item without
    // a size shows nothing offscreen).
    m_stage->setSize(m_builtSize);
}

QImage SceneGraphSurface::grab()
{
    return m_window->grabWindow();
}

int SceneGraphSurface::coveringUploads() const
{
    return m_coverBank->uploads();
}

int SceneGraphSurface::mirroredItems() const
{
    return itemsUnder(m_stage) + (m_frozen ? 1 : 0);
}

int SceneGraphSurface::sceneUploads() const
{
    return (m_scene ? m_scene->textureUploads() : 0) + (m_outgoing ? m_outgoing->textureUploads() : 0);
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
