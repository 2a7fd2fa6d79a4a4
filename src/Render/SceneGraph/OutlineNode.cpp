/*
 * Turns a shape already cut into draws and bands into scene graph nodes: one geometry node per
 * draw, holding two triangles per band. setShape matches the number of child nodes to the number
 * of draws, then has each child rebuild its corners and point its material at the shape and its
 * draw index. When the scene graph renders, the shader object reads shape and index back from the
 * material and copies that draw's edges and colours into the uniform buffer. Corners are in layer
 * units, while the edges stay in the shape's scaled pixels, so pixelsPerUnit travels along to
 * relate the two.
 */
#include "Render/SceneGraph/OutlineNode.h"

#include "Render/SceneGraph/OutlineShape.h"

#include <QSGMaterial>
#include <QSGMaterialShader>
#include <cstring>

namespace {

// The uniform block both outline shaders declare (std140); the shaders
// size their list of edges as maxEdges.
struct Uniforms {
    // Copied byte for byte into the shader's buffer, so order and sizes must match its block. The
    // matrix takes 64 bytes and the four floats 16, which puts fill at offset 80, a multiple of 16
    // as std140 asks of a vec4, with no padding.
    float matrix[16];
    float opacity;
    float pixelsPerUnit;
    float halfWidth;
    float evenOdd;
    float fill[4];
    float stroke[4];
    float edges[OutlineShape::maxEdges][4];
};

// A corner of a band's quad: where it is (layer units) and which edges the
// band lists (its first, its own, all of them).
struct Corner {
    float x;
    float y;
    // An index into the uniform edges. With first 16, stroked 5 and count 7, edges 16 to 20 are
    // the path's own and 21 to 22 only close the fill.
    float first;
    float stroked;
    float count;
};

const QSGGeometry::AttributeSet& cornerAttributes()
{
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 3, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
    };
    // The set keeps a pointer to the attributes, and geometries keep a reference to the set, so
    // both are static.
    static const QSGGeometry::AttributeSet set {2, sizeof(Corner), attributes};
    return set;
}

class OutlineMaterial : public QSGMaterial
{
public:
    OutlineMaterial()
    {
        // The corners stay in the layer's coordinates, where the edges are:
        // never merged into a batch mapped ahead of time.
        setFlag(Blending | RequiresFullMatrix);
    }

    QSGMaterialType* type() const override
    {
        // Its address is the identity: materials returning the same one share a shader.
        static QSGMaterialType kind;
        return &kind;
    }
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial* other) const override
    {
        // Each outline has edges of its own: never one draw for two.
        return this == other ? 0 : (this < other ? -1 : 1);
    }

    // Shared ownership keeps the edges alive until rendering reads them, even if the item has
    // dropped the outline.
    std::shared_ptr<const OutlineShape> shape;
    size_t draw = 0; // which of the shape's draws
};

class OutlineShader : public QSGMaterialShader
{
public:
    OutlineShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/kivo/shaders/outline.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/kivo/shaders/outline.frag.qsb"));
    }

    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) override
    {
        QByteArray* buffer = state.uniformData();
        if (!buffer || size_t(buffer->size()) < sizeof(Uniforms))
            return false;
        auto* u = reinterpret_cast<Uniforms*>(buffer->data());
        const QMatrix4x4 m = state.combinedMatrix();
        std::memcpy(u->matrix, m.constData(), sizeof(u->matrix));
        u->opacity = state.opacity();
        const auto* material = static_cast<OutlineMaterial*>(newMaterial);
        const OutlineShape* shape = material->shape.get();
        if (!shape || material->draw >= shape->draws().size())
            return true;
        const std::vector<QVector4D>& edges = shape->draws()[material->draw].edges;
        u->pixelsPerUnit = float(shape->pixelsPerUnit());
        u->halfWidth = shape->halfWidth();
        u->evenOdd = shape->evenOdd() ? 1 : 0;
        for (int i = 0; i < 4; ++i) {
            u->fill[i] = shape->fill()[i];
            u->stroke[i] = shape->stroke()[i];
        }
        static_assert(sizeof(QVector4D) == 4 * sizeof(float));
        // The copy stops at the array's end; slots past this draw's edges keep old values, which
        // no band's first and count reach.
        std::memcpy(u->edges, edges.data(), std::min(edges.size(), size_t(OutlineShape::maxEdges)) * sizeof(QVector4D));
        return true;
    }
};

QSGMaterialShader* OutlineMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new OutlineShader;
}

// One draw of an outline: the quads of its bands.
class BandsNode : public QSGGeometryNode
{
public:
    BandsNode()
    {
        auto* quads = new QSGGeometry(cornerAttributes(), 0);
        quads->setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(quads);
        setFlag(OwnsGeometry);
        setMaterial(new OutlineMaterial);
        setFlag(OwnsMaterial);
    }

    void show(const std::shared_ptr<const OutlineShape>& shape, size_t index)
    {
        const OutlineShape::Draw& draw = shape->draws()[index];
        QSGGeometry* quads = geometry();
        // Must come before vertexData(), since allocating can replace the storage.
        quads->allocate(int(draw.bands.size()) * 6);
        auto* corner = static_cast<Corner*>(quads->vertexData());
        // Bounds are in scaled pixels: at 2 pixels per unit, a left of -4 becomes -2 layer units.
        const float scale = 1.0f / float(shape->pixelsPerUnit());
        const float left = shape->left() * scale;
        const float right = shape->right() * scale;
        for (const OutlineShape::Band& band : draw.bands) {
            const float top = band.top * scale;
            const float bottom = band.bottom * scale;
            const auto at = [&](float x, float y) {
                *corner++ = {x, y, float(band.first), float(band.stroked), float(band.count)};
            };
            at(left, top);
            at(right, top);
            at(left, bottom);
            at(right, top);
            at(right, bottom);
            at(left, bottom);
        }
        auto* outline = static_cast<OutlineMaterial*>(material());
        outline->shape = shape;
        outline->draw = index;
        markDirty(DirtyGeometry | DirtyMaterial);
    }
};

} // namespace

void OutlineNode::setShape(const std::shared_ptr<const OutlineShape>& shape)
{
    // A null shape counts as zero draws, so every child is removed.
    const size_t draws = shape ? shape->draws().size() : 0;
    while (size_t(childCount()) > draws) {
        QSGNode* last = lastChild();
        removeChildNode(last);
        delete last;
    }
    while (size_t(childCount()) < draws)
        appendChildNode(new BandsNode);
    size_t index = 0;
    // The cast holds because only BandsNodes are appended here; child n shows draw n, and kept
    // children are refilled too.
    for (QSGNode* child = firstChild(); child; child = child->nextSibling())
        static_cast<BandsNode*>(child)->show(shape, index++);
}
