#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QXmlStreamAttributes>
#include <memory>
#include <vector>

// An SVG file as a tree of elements that can be changed and written out
// again, so the animation player can hand Qt's renderer one document per
// layer and per point in time. Comments, processing instructions and the
// document type are dropped; text and CDATA (the style sheets) are kept.
class SvgTree
{
public:
    struct Node {
        QString name; // qualified name; empty for a text node
        QXmlStreamAttributes attributes;
        QString text; // text nodes only
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;

        bool isElement() const { return !name.isEmpty(); }
        QString attribute(const QString& key) const { return attributes.value(key).toString(); }
        bool hasAttribute(const QString& key) const { return attributes.hasAttribute(key); }
        void setAttribute(const QString& key, const QString& value);
        void removeAttribute(const QString& key);
        // The element's own style="" declaration of a property, if any.
        QString styleProperty(const QString& property) const;
        void removeStyleProperty(const QString& property);
        // Every text below this node, in order (a style element's sheet).
        QString allText() const;
    };

    // Elements nested deeper than this make the file unreadable.
    static constexpr int kMaxDepth = 512;
    // More elements than this make it too large to show: each copy of the
    // tree costs some 2.5 KB an element, and the still and the player of
    // every screen hold copies at the same time.
    static constexpr int kMaxElements = 50'000;

    // Empty (root() null) when the bytes are not well-formed XML, nest too
    // deep or hold too many elements (then tooLarge, when given, is set).
    static SvgTree parse(const QByteArray& bytes, bool* tooLarge = nullptr);

    SvgTree() = default;
    SvgTree(SvgTree&&) = default;
    SvgTree& operator=(SvgTree&&) = default;
    SvgTree clone() const;

    Node* root() const { return m_root.get(); }
    QByteArray serialize() const;

    // Elements in document order (the order they paint in).
    QList<Node*> elements() const;

    // Takes out every <image> that names a file rather than carrying its
    // picture (a data: URL). Qt's renderer would open whatever such a name
    // points at, and wait for ever on a pipe; a wallpaper's page never
    // loads other files either.
    void removeExternalImages();

    // Whether an element draws something itself (as opposed to grouping,
    // defining or animating).
    static bool isShape(const Node& node);
    // Whether the element lies inside <defs>, a gradient, pattern, marker,
    // mask, clip path, symbol or style, where it never paints on its own.
    static bool isInsideDefinitions(const Node& node);
    static bool isAnimation(const Node& node);

private:
    std::unique_ptr<Node> m_root;
};
