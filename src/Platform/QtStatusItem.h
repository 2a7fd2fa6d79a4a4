#pragma once

#include "Platform/StatusItem.h"

#include <QIcon>
#include <QPointer>
#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

// StatusItem over QSystemTrayIcon: the desktop's tray shows the icon and
// opens the menu on either button. Menu texts are shown literally: an "&" in
// a title (such as a wallpaper's name) is not taken as a mnemonic marker.
class QtStatusItem : public StatusItem
{
    Q_OBJECT
public:
    using SymbolIcons = std::function<QIcon(const QString& symbol)>;

    explicit QtStatusItem(QObject* parent = nullptr);
    ~QtStatusItem() override;

    void setImage(const QString& resourcePath, const QString& accessibilityDescription, bool isTemplate) override;
    void setMenu(const QList<MenuItem>& items) override;
    bool isAvailable() const override;

    // Maps the entries' symbol names to icons; entries show no icon without it.
    void setSymbolIcons(SymbolIcons symbolIcons);

    // The top-level menu, as the tray shows it.
    QMenu* menu() const { return m_menu.get(); }

    // The text a QAction needs to show title as it is.
    static QString actionText(const QString& title, int indentationLevel);

private:
    void fill(QMenu* menu, const QList<MenuItem>& items);
    QIcon renderImage(const QString& resourcePath, bool isTemplate) const;

    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    QList<QPointer<QMenu>> m_submenus;
    SymbolIcons m_symbolIcons;
};
