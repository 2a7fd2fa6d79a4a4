#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// One entry of a menu, described as data so that menus can be built, compared
// and tested without a window system; a StatusItem turns the tree into real
// menus. An entry that carries an action (or a submenu) is enabled, one
// without both shows disabled.
struct MenuItem {
    enum class Kind { item, separator };

    // The sender is the entry itself, so an action reads its tag and
    // represented object from it.
    using Action = std::function<void(const MenuItem& sender)>;

    Kind kind = Kind::item;
    QString title;
    // One character pressed together with Ctrl.
    QString keyEquivalent;
    // A symbol name; the host maps it to an icon where it has one.
    QString symbol;
    bool checked = false;
    int indentationLevel = 0;
    int tag = 0;
    QVariant representedObject;
    // The name of one of the menu owner's own actions; the owner binds it to
    // action before the menu is shown. Entries of other parts carry only action.
    QString actionName;
    Action action;
    QList<MenuItem> submenu;

    static MenuItem separator()
    {
        MenuItem item;
        item.kind = Kind::separator;
        return item;
    }

    bool isSeparator() const { return kind == Kind::separator; }
    bool hasAction() const { return bool(action) || !actionName.isEmpty(); }
    bool isEnabled() const { return !isSeparator() && (hasAction() || !submenu.isEmpty()); }
};
