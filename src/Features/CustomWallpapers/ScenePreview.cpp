/*
 * Wraps a live wallpaper view as a picture with rounded corners that takes no mouse events, and
 * passes scene and animation on to the view just when they differ from its present state.
 */
#include "Features/CustomWallpapers/ScenePreview.h"

#include <QGraphicsOpacityEffect>
#include <QPainterPath>
#include <QResizeEvent>

ScenePreview::ScenePreview(
    LiveWallpaperID scene, bool animated, double corner, LiveWallpaperView::Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_view(new LiveWallpaperView(scene, animated, std::move(environment), this))
    , m_corner(corner)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ScenePreview::setScene(LiveWallpaperID scene)
{
    if (m_view->wallpaper() != scene)
        m_view->setWallpaper(scene);
}

void ScenePreview::setAnimated(bool animated)
{
    if (m_view->animated() != animated)
        m_view->setAnimated(animated);
}

void ScenePreview::setMuted(bool muted)
{
    // Without this, a repeated call would build a new effect each time.
    if (m_muted == muted)
        return;
    m_muted = muted;
    // Drawn at 80 % while live scenes are off, so it reads as a suggestion.
    if (muted) {
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.8);
        // The widget owns its effect: setting another one, or null as below, deletes it.
        setGraphicsEffect(effect);
    } else {
        setGraphicsEffect(nullptr);
    }
}

void ScenePreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_corner, m_corner);
    // The mask clips the view to the rounded shape and has a fixed size, so it is made anew at
    // each resize.
    m_view->setMask(QRegion(path.toFillPolygon().toPolygon()));
}
