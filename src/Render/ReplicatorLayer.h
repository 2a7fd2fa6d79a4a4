#pragma once

#include "Render/Layer.h"

// Draws its sublayers instanceCount times, each copy moved by the instance
// transform once more than the copy before (copy i by the transform applied
// i times).
class ReplicatorLayer : public Layer
{
public:
    int instanceCount() const override { return m_count; }
    void setInstanceCount(int count) { m_count = std::max(count, 0); }
    QTransform instanceTransform() const override { return m_instanceTransform; }
    void setInstanceTransform(const QTransform& transform) { m_instanceTransform = transform; }

private:
    int m_count = 1;
    QTransform m_instanceTransform;
};
