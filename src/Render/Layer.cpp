/*
 * Keeps one node of the layer tree and works out what it shows at a given time. presentationAt()
 * copies the model values and lets the animations change the copy, which drawContent() and
 * contentRect() then read, so the model values stay as they were set. Parents own their sublayers
 * through shared pointers, while the link back is a plain pointer that the tree methods and the
 * destructor keep in step.
 */
#include "Render/Layer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

Layer::Layer() = default;

Layer::~Layer()
{
    // Someone else may still hold a sublayer, so its plain pointer back is cleared before it can
    // dangle.
    for (const auto& child : m_sublayers)
        child->m_superlayer = nullptr;
}

QRectF Layer::frame() const
{
    const QPointF origin(
        m_position.x() - m_anchorPoint.x() * m_bounds.width(), m_position.y() - m_anchorPoint.y() * m_bounds.height());
    return QRectF(origin, m_bounds.size());
}

void Layer::setFrame(const QRectF& frame)
{
    m_bounds.setSize(frame.size());
    // The inverse of frame(): with the anchor at 0.5, a frame at x 10 and 100 wide puts the
    // position at x 60.
    m_position = QPointF(frame.x() + m_anchorPoint.x() * frame.width(), frame.y() + m_anchorPoint.y() * frame.height());
}

void Layer::addSublayer(std::shared_ptr<Layer> layer)
{
    if (!layer || layer.get() == this)
        return;
    // Leaving the old parent first keeps the layer in one list; the parameter's own reference
    // keeps it alive meanwhile. Adding it again to the same parent moves it last, so it is drawn
    // on top.
    layer->removeFromSuperlayer();
    layer->m_superlayer = this;
    m_sublayers.push_back(std::move(layer));
}

void Layer::removeFromSuperlayer()
{
    if (!m_superlayer)
        return;
    auto& siblings = m_superlayer->m_sublayers;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                       [this](const std::shared_ptr<Layer>& layer) { return layer.get() == this; }),
        siblings.end());
    m_superlayer = nullptr;
}

void Layer::setMask(std::shared_ptr<Layer> mask)
{
    m_mask = std::move(mask);
}

void Layer::addAnimation(std::shared_ptr<Animation> animation, const QString& key)
{
    if (!animation)
        return;
    for (auto& entry : m_animations) {
        if (entry.first == key) {
            entry.second = std::move(animation);
            return;
        }
    }
    m_animations.emplace_back(key, std::move(animation));
}

std::shared_ptr<Animation> Layer::animation(const QString& key) const
{
    for (const auto& entry : m_animations) {
        if (entry.first == key)
            return entry.second;
    }
    return nullptr;
}

LayerPresentation Layer::presentationAt(double t) const
{
    LayerPresentation state;
    state.bounds = m_bounds;
    state.position = m_position;
    state.anchorPoint = m_anchorPoint;
    state.opacity = m_opacity;
    state.translation = m_translation;
    state.rotation = m_rotation;
    state.scaleX = m_scaleX;
    state.scaleY = m_scaleY;
    state.affine = m_affine;
    // Runs in the order the keys were first added, so a later animation can override an earlier
    // one. One without progress at t changes nothing.
    for (const auto& entry : m_animations) {
        if (const auto progress = entry.second->progressAt(t))
            entry.second->apply(*progress, state);
    }
    return state;
}

void Layer::drawContent(QPainter& painter, const LayerPresentation& state) const
{
    if (!m_background.isValid() || m_background.alpha() == 0)
        return;
    if (m_cornerRadius > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(state.bounds, m_cornerRadius, m_cornerRadius);
        painter.fillPath(rounded, m_background);
    } else {
        painter.fillRect(state.bounds, m_background);
    }
}

std::optional<QPointF> Layer::turnCentre(const LayerPresentation&) const
{
    return std::nullopt;
}

QRectF Layer::contentRect(const LayerPresentation& state) const
{
    // The same test as in drawContent(), so the two agree on when nothing is painted.
    if (!m_background.isValid() || m_background.alpha() == 0)
        return QRectF();
    return state.bounds;
}
