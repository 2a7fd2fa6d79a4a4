/*
 * Stores an id on a widget as a dynamic property and finds widgets by walking the tree below a
 * root, so no registry has to be kept up to date when widgets go away.
 */
#include "Surface/Settings/SettingsAnchor.h"

#include <QVariant>
#include <QWidget>

namespace {

const char* const kProperty = "kivoSettingsAnchor";

} // namespace

void SettingsAnchor::mark(QWidget* widget, const QString& id)
{
    if (widget)
        widget->setProperty(kProperty, id);
}

QString SettingsAnchor::of(const QWidget* widget)
{
    return widget ? widget->property(kProperty).toString() : QString();
}

QList<QWidget*> SettingsAnchor::find(QWidget* root, const QString& id)
{
    QList<QWidget*> found;
    // Unmarked widgets read as an empty id, so searching for one would match them all.
    if (!root || id.isEmpty())
        return found;
    if (of(root) == id)
        found << root;
    // The search covers all depths but leaves out root, which is tested separately above.
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (of(child) == id)
            found << child;
    }
    return found;
}

QList<QString> SettingsAnchor::all(QWidget* root)
{
    QList<QString> ids;
    if (!root)
        return ids;
    QList<QWidget*> widgets {root};
    widgets << root->findChildren<QWidget*>();
    for (const QWidget* widget : std::as_const(widgets)) {
        const QString id = of(widget);
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    return ids;
}
