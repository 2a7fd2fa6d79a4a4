#pragma once

#include <QSGNode>
#include <memory>

class OutlineShape;

// Draws an outline (OutlineShape) as a quad over each of its bands,
// coloured by a shader that works out each pixel's coverage from the edges
// the band lists: a new outline costs the quads and the edges' uniforms,
// whatever its size on the screen. One child node draws each group of
// bands whose edges the shader holds at once. The quads' corners are in
// the layer's coordinates.
class OutlineNode : public QSGNode
{
public:
    void setShape(const std::shared_ptr<const OutlineShape>& shape);
};
