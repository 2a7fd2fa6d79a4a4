#pragma once

#include "Platform/MenuItem.h"

#include <QStringList>

// Menus written out one line per entry, so whole menus compare in one
// expectation: "---" for a separator, else the title followed by
// " [x]" (check mark), " (disabled)", " ^<key>" (Ctrl shortcut) and " >" (submenu).
inline QStringList outline(const QList<MenuItem>& items)
{
    QStringList lines;
    for (const MenuItem& item : items) {
        if (item.isSeparator()) {
            lines.append(QStringLiteral("---"));
            continue;
        }
        QString line = item.title;
        if (item.checked)
            line += QStringLiteral(" [x]");
        if (!item.isEnabled())
            line += QStringLiteral(" (disabled)");
        if (!item.keyEquivalent.isEmpty())
            line += QStringLiteral(" ^") + item.keyEquivalent;
        if (!item.submenu.isEmpty())
            line += QStringLiteral(" >");
        lines.append(line);
    }
    return lines;
}

// The entry reached by following titles from the top of the menu; null when
// there is none.
inline const MenuItem* findItem(const QList<MenuItem>& items, const QStringList& path)
{
    const QList<MenuItem>* level = &items;
    const MenuItem* found = nullptr;
    for (const QString& title : path) {
        found = nullptr;
        for (const MenuItem& item : *level) {
            if (!item.isSeparator() && item.title == title) {
                found = &item;
                break;
            }
        }
        if (!found)
            return nullptr;
        level = &found->submenu;
    }
    return found;
}
