#include "Wallpapers/Engine/SceneGraphSurface.h"

#include "Render/Layer.h"
#include "Render/SceneGraph/LayerItem.h"
#include "Render/SceneGraph/SceneMirror.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QWidget>

SceneGraphSurface::SceneGraphSurface(QWidget* view)
    : QObject(view)
{
    m_widget = new QQuickWidget(view);
    m_widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_widget->setFocusPolicy(Qt::NoFocus);
    m_widget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    m_widget->setClearColor(Qt::black);
    m_widget->setGeometry(view->rect());
    m_widget->show();
    // The stage is the surface's root object: the widget makes its window
    // anew when it moves to another top-level window, and carries only its
    // root object over.
    m_stage = new LayerItem(nullptr, nullptr);
    m_widget->setContent(QUrl(), nullptr, m_stage);
    // Frames are reported from whichever window the widget renders through.
    const auto follow = [this](QQuickWindow* window) {
        if (window)
            connect(window, &QQuickWindow::afterFrameEnd, this, &SceneGraphSurface::framePresented,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    };
    connect(m_stage, &QQuickItem::windowChanged, this, follow);
    follow(m_stage->window());
}

SceneGraphSurface::~SceneGraphSurface()
{
    m_outgoing.reset();
    m_scene.reset();
}

void SceneGraphSurface::prepareWindow(QWidget* window)
{
    // A hidden surface is enough: the window is made for composited
    // textures from the start.
    auto* placeholder = new QQuickWidget(window);
    placeholder->hide();
}

void SceneGraphSurface::prepareApplication()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
}

QWidget* SceneGraphSurface::widget() const
{
    return m_widget;
}

void SceneGraphSurface::showScene(std::shared_ptr<Layer> root, const QSizeF& builtSize, double t, bool keepOld)
{
    if (keepOld && m_scene)
        m_outgoing = std::move(m_scene);
    else
        m_outgoing.reset();
    m_scene = std::make_unique<SceneMirror>(
        std::move(root), m_stage, *m_widget->engine(), m_widget->devicePixelRatioF(), t);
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
        m_scene->root(), m_stage, *m_widget->engine(), m_widget->devicePixelRatioF(), m_scene->time());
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
    if (m_scene)
        m_scene->advance(t);
}

void SceneGraphSurface::setViewSize(const QSizeF& size)
{
    m_viewSize = size;
    m_widget->resize(size.toSize());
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
    return m_widget->grabFramebuffer();
}
