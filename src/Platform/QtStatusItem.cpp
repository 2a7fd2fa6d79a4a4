#include "Platform/QtStatusItem.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QSvgRenderer>
#include <QSystemTrayIcon>

QtStatusItem::QtStatusItem(QObject* parent)
    : StatusItem(parent)
    , m_menu(std::make_unique<QMenu>())
    , m_tray(std::make_unique<QSystemTrayIcon>())
{
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusItem::menuAboutToShow);
    m_tray->setContextMenu(m_menu.get());
    // A status item opens its menu on a plain click too, not only on the
    // context-menu button.
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && !m_menu->isVisible())
            m_menu->popup(QCursor::pos());
    });
}

QtStatusItem::~QtStatusItem()
{
    m_tray->setContextMenu(nullptr);
    qDeleteAll(m_submenus);
}

bool QtStatusItem::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtStatusItem::setSymbolIcons(SymbolIcons symbolIcons)
{
    m_symbolIcons = std::move(symbolIcons);
}

QIcon QtStatusItem::renderImage(const QString& resourcePath, bool isTemplate) const
{
    if (!isTemplate)
        return QIcon(resourcePath);
    QSvgRenderer renderer(resourcePath);
    if (!renderer.isValid())
        return QIcon();
    // The panel's colour is unknown (the app's palette is not the panel's), so
    // a template glyph is drawn light with a thin dark rim: it reads on dark
    // and on light panels alike.
    const QColor glyphColour(0xf4, 0xf4, 0xf4);
    const QColor rimColour(0x18, 0x18, 0x18, 170);
    QIcon icon;
    for (int side : {16, 22, 24, 32, 44, 48, 64}) {
        const qreal rim = qMax(1.0, side / 22.0);
        const QRectF glyphRect(rim, rim, side - 2 * rim, side - 2 * rim);
        auto tinted = [&](const QColor& colour) {
            QImage mask(side, side, QImage::Format_ARGB32_Premultiplied);
            mask.fill(Qt::transparent);
            QPainter painter(&mask);
            renderer.render(&painter, glyphRect);
            // Keep the glyph's shape and alpha, replace its colour.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(mask.rect(), colour);
            return mask;
        };
        const QImage rimImage = tinted(rimColour);
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx != 0 || dy != 0)
                    painter.drawImage(QPointF(dx * rim, dy * rim), rimImage);
            }
        }
        painter.drawImage(0, 0, tinted(glyphColour));
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

void QtStatusItem::setImage(const QString& resourcePath, const QString& accessibilityDescription, bool isTemplate)
{
    m_tray->setIcon(renderImage(resourcePath, isTemplate));
    m_tray->setToolTip(accessibilityDescription);
    m_tray->show();
}

QString QtStatusItem::actionText(const QString& title, int indentationLevel)
{
    QString text = title;
    // A tab would split the title into text and shortcut columns.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    // Menus have no indentation of their own; em spaces keep the offset.
    return QString(qMax(0, indentationLevel) * 2, QChar(0x2003)) + text;
}

void QtStatusItem::fill(QMenu* menu, const QList<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        if (item.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (!item.submenu.isEmpty()) {
            auto* submenu = new QMenu(m_menu.get());
            m_submenus.append(submenu);
            fill(submenu, item.submenu);
            action = submenu->menuAction();
            menu->addAction(action);
        } else {
            action = menu->addAction(QString());
            if (item.action) {
                connect(action, &QAction::triggered, this, [item] { item.action(item); });
            }
        }
        action->setText(actionText(item.title, item.indentationLevel));
        action->setEnabled(item.isEnabled());
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (!item.keyEquivalent.isEmpty())
            action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + item.keyEquivalent.toUpper()));
        if (!item.symbol.isEmpty() && m_symbolIcons)
            action->setIcon(m_symbolIcons(item.symbol));
    }
}

void QtStatusItem::setMenu(const QList<MenuItem>& items)
{
    m_menu->clear();
    // clear() keeps submenus (they are children, not owned actions).
    for (const QPointer<QMenu>& submenu : std::as_const(m_submenus)) {
        if (submenu)
            submenu->deleteLater();
    }
    m_submenus.clear();
    fill(m_menu.get(), items);
}
