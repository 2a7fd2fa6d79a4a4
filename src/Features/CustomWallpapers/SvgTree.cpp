/*
 * Reads XML bytes into a tree of nodes owned from parent to child, lets callers edit it, and
 * writes it back as XML. parse() enforces the depth limit that keeps the recursive helpers for
 * copying, writing and collecting within the stack. elements() numbers the elements in preorder
 * and clone() keeps that order, so an index taken from one tree names the same element in its copy
 * until elements are added or removed. The static tests at the end classify a node by its name
 * without prefix.
 */
#include "Features/CustomWallpapers/SvgTree.h"

#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <functional>

namespace {

std::unique_ptr<SvgTree::Node> cloneNode(const SvgTree::Node& node, SvgTree::Node* parent)
{
    auto copy = std::make_unique<SvgTree::Node>();
    copy->name = node.name;
    copy->attributes = node.attributes;
    copy->text = node.text;
    copy->parent = parent;
    for (const auto& child : node.children)
        copy->children.push_back(cloneNode(*child, copy.get()));
    return copy;
}

void writeNode(QXmlStreamWriter& writer, const SvgTree::Node& node)
{
    if (!node.isElement()) {
        writer.writeCharacters(node.text);
        return;
    }
    writer.writeStartElement(node.name);
    for (const QXmlStreamAttribute& attribute : node.attributes)
        writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    for (const auto& child : node.children)
        writeNode(writer, *child);
    writer.writeEndElement();
}

// Preorder: a parent comes before its children, so a subtree fills one unbroken run of indices.
// Text nodes get no index.
void collect(SvgTree::Node* node, QList<SvgTree::Node*>& out)
{
    if (!node->isElement())
        return;
    out.append(node);
    for (const auto& child : node->children)
        collect(child.get(), out);
}

QString localName(const QString& name)
{
    const int colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

// The renderer takes a name that starts with exactly "data:" for inline
// data, and anything else for a file to open.
bool namesFile(const SvgTree::Node& node)
{
    if (localName(node.name) != QLatin1String("image"))
        return false;
    return std::any_of(node.attributes.cbegin(), node.attributes.cend(), [](const QXmlStreamAttribute& attribute) {
        // name() leaves out the prefix, so both href and xlink:href are tested, and one that is
        // not inline data is enough.
        return attribute.name() == QLatin1String("href") && !attribute.value().startsWith(QLatin1String("data:"));
    });
}

void dropExternalImages(SvgTree::Node& node)
{
    auto& children = node.children;
    children.erase(
        std::remove_if(children.begin(), children.end(), [](const auto& child) { return namesFile(*child); }),
        children.end());
    // Runs after the erase, so it visits just the children that remain. Their addresses and parent
    // links still hold, as only the owning pointers moved.
    for (const auto& child : children)
        dropExternalImages(*child);
}

} // namespace

void SvgTree::Node::setAttribute(const QString& key, const QString& value)
{
    // The attribute list does not prevent duplicates, and an element with two attributes of the
    // same name is not well-formed XML. The new value goes to the end of the list.
    removeAttribute(key);
    attributes.append(key, value);
}

void SvgTree::Node::removeAttribute(const QString& key)
{
    // Backwards, because each removal shifts the later entries down.
    for (qsizetype i = attributes.size() - 1; i >= 0; --i) {
        if (attributes.at(i).qualifiedName() == key)
            attributes.remove(i);
    }
}

QString SvgTree::Node::styleProperty(const QString& property) const
{
    const QStringList declarations = attribute(QStringLiteral("style")).split(QLatin1Char(';'));
    for (const QString& declaration : declarations) {
        const int colon = declaration.indexOf(QLatin1Char(':'));
        if (colon > 0 && declaration.left(colon).trimmed() == property)
            return declaration.mid(colon + 1).trimmed();
    }
    return QString();
}

void SvgTree::Node::removeStyleProperty(const QString& property)
{
    if (!hasAttribute(QStringLiteral("style")))
        return;
    QStringList kept;
    for (const QString& declaration : attribute(QStringLiteral("style")).split(QLatin1Char(';'))) {
        const int colon = declaration.indexOf(QLatin1Char(':'));
        if (colon > 0 && declaration.left(colon).trimmed() == property)
            continue;
        // Kept declarations retain their own spacing: taking opacity out of "opacity:.5; fill:red"
        // leaves " fill:red".
        if (!declaration.trimmed().isEmpty())
            kept.append(declaration);
    }
    setAttribute(QStringLiteral("style"), kept.join(QLatin1Char(';')));
}

// The reader may deliver one stretch of text in several pieces, so they are joined without a
// separator.
QString SvgTree::Node::allText() const
{
    if (!isElement())
        return text;
    QString result;
    for (const auto& child : children)
        result += child->allText();
    return result;
}

SvgTree SvgTree::parse(const QByteArray& bytes, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    int elements = 0;
    SvgTree tree;
    QXmlStreamReader reader(bytes);
    // Entities are where XML bombs live; a wallpaper has no use for them.
    reader.setEntityExpansionLimit(0);
    // Held apart from tree until the end, so an early return or a read error gives back an empty
    // tree and not the half that was read.
    std::unique_ptr<Node> root;
    Node* current = nullptr;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Copying and writing walk the tree recursively: a drawing
            // nested deeper than any real one is refused, not followed
            // down to the end of the stack.
            if (++depth > kMaxDepth)
                return tree;
            // Checked before the node is made: element 50,000 still goes in, element 50,001 ends
            // the read. Only this limit sets tooLarge; excessive depth leaves it false.
            if (++elements > kMaxElements) {
                if (tooLarge)
                    *tooLarge = true;
                return tree;
            }
            auto node = std::make_unique<Node>();
            node->name = reader.qualifiedName().toString();
            node->attributes = reader.attributes();
            // Namespace declarations are not attributes to the reader.
            for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations()) {
                const QString prefix = declaration.prefix().toString();
                node->attributes.append(prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix,
                    declaration.namespaceUri().toString());
            }
            // The move below empties node, but the object stays at its address, so raw remains
            // usable as the next parent.
            Node* raw = node.get();
            if (current) {
                node->parent = current;
                current->children.push_back(std::move(node));
            } else if (!root) {
                root = std::move(node);
            }
            current = raw;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            // Becomes null once the root closes, so text after it is not stored.
            if (current)
                current = current->parent;
            break;
        case QXmlStreamReader::Characters:
            if (current) {
                auto node = std::make_unique<Node>();
                node->text = reader.text().toString();
                node->parent = current;
                current->children.push_back(std::move(node));
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError() || !root)
        return tree;
    tree.m_root = std::move(root);
    return tree;
}

SvgTree SvgTree::clone() const
{
    SvgTree copy;
    if (m_root)
        copy.m_root = cloneNode(*m_root, nullptr);
    return copy;
}

QByteArray SvgTree::serialize() const
{
    QByteArray bytes;
    if (!m_root)
        return bytes;
    // Auto-formatting stays off, its default, so no whitespace is added that could show up in
    // drawn text.
    QXmlStreamWriter writer(&bytes);
    writer.writeStartDocument();
    writeNode(writer, *m_root);
    writer.writeEndDocument();
    return bytes;
}

// The pointers are borrowed and dangle once their node or the tree is destroyed; moving the tree
// keeps them valid. Each call walks the whole tree again.
QList<SvgTree::Node*> SvgTree::elements() const
{
    QList<Node*> out;
    if (m_root)
        collect(m_root.get(), out);
    return out;
}

void SvgTree::removeExternalImages()
{
    if (m_root)
        dropExternalImages(*m_root);
}

bool SvgTree::isShape(const Node& node)
{
    static const QSet<QString> shapes {QStringLiteral("path"), QStringLiteral("rect"), QStringLiteral("circle"),
        QStringLiteral("ellipse"), QStringLiteral("line"), QStringLiteral("polyline"), QStringLiteral("polygon"),
        QStringLiteral("text"), QStringLiteral("image"), QStringLiteral("use")};
    return shapes.contains(localName(node.name));
}

bool SvgTree::isInsideDefinitions(const Node& node)
{
    static const QSet<QString> definitions {QStringLiteral("defs"), QStringLiteral("linearGradient"),
        QStringLiteral("radialGradient"), QStringLiteral("pattern"), QStringLiteral("marker"), QStringLiteral("mask"),
        QStringLiteral("clipPath"), QStringLiteral("symbol"), QStringLiteral("style"), QStringLiteral("filter")};
    // Starts at the parent, so a mask directly under the root is itself not inside definitions,
    // while a path within it is.
    for (const Node* up = node.parent; up; up = up->parent) {
        if (definitions.contains(localName(up->name)))
            return true;
    }
    return false;
}

bool SvgTree::isAnimation(const Node& node)
{
    static const QSet<QString> animations {QStringLiteral("animate"), QStringLiteral("animateTransform"),
        QStringLiteral("animateMotion"), QStringLiteral("animateColor"), QStringLiteral("set")};
    return animations.contains(localName(node.name));
}
