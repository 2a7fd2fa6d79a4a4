#include "Features/Media/FileShelfWidget.h"

#include "Features/Media/FileShelfStore.h"
#include "Features/Media/MediaUI.h"
#include "Features/Media/NotchPillButton.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "State/PreferencesStore.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontMetricsF>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

constexpr double kShelfGap = 10;
constexpr double kTileGap = 8;
constexpr double kPicture = 40;
constexpr double kHintHeight = 90;
constexpr double kRemoveButton = 16;
constexpr int kShownInNotch = 12;
constexpr int kShownOnDesktop = 8;

} // namespace

FileShelfWidget::FileShelfWidget(
    const Palette& palette, bool inNotch, FileShelfStore& store, int columns, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_store(store)
    , m_columns(std::max(columns, 1))
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_inNotch) {
        setMouseTracking(true);
        m_clear = new NotchPillButton(QStringLiteral("Clear"), m_palette, this);
        m_clear->setToolTip(QStringLiteral("Take everything off the shelf (the files stay where they are)"));
        connect(m_clear, &QAbstractButton::clicked, this, [this] { m_store.clear(); });
    }
    connect(&m_store, &FileShelfStore::itemsChanged, this, &FileShelfWidget::follow);
    connect(&m_store, &FileShelfStore::thumbnailsChanged, this, [this] {
        update();
        Q_EMIT contentChanged();
    });
    follow();
}

bool FileShelfWidget::hasContent(const FileShelfStore& store, const PreferencesStore& prefs)
{
    return !store.items().isEmpty() || prefs.placement(WidgetKind::fileShelf) == WidgetPlacement::notch;
}

QMimeData* FileShelfWidget::dragData(const FileShelfStore& store, const ShelfItem& item)
{
    auto* data = new QMimeData;
    if (const std::optional<QString> path = store.pathFor(item))
        data->setUrls({QUrl::fromLocalFile(*path)});
    return data;
}

QList<ShelfItem> FileShelfWidget::shownItems() const
{
    const int shown = m_inNotch ? kShownInNotch : kShownOnDesktop;
    const QList<ShelfItem>& items = m_store.items();
    return items.mid(std::max<qsizetype>(0, items.size() - shown));
}

double FileShelfWidget::width() const
{
    return m_columns * kTileWidth + (m_columns - 1) * kTileGap;
}

QRectF FileShelfWidget::tileRect(int index) const
{
    const int row = index / m_columns;
    const int column = index % m_columns;
    return QRectF(column * (kTileWidth + kTileGap), MediaUI::kLabelHeight + kShelfGap + row * (kTileHeight + kTileGap),
        kTileWidth, kTileHeight);
}

QRectF FileShelfWidget::removeButtonRect(int index) const
{
    // In the tile's top corner, reaching a little out of it.
    const QRectF tile = tileRect(index);
    return QRectF(tile.right() - kRemoveButton + 4, tile.top() - 4, kRemoveButton, kRemoveButton);
}

int FileShelfWidget::tileAt(const QPointF& point) const
{
    const int count = int(shownItems().size());
    // The hovered tile's button reaches out of it and is its own.
    if (m_hovered >= 0 && m_hovered < count && removeButtonRect(m_hovered).contains(point))
        return m_hovered;
    for (int i = 0; i < count; ++i) {
        if (tileRect(i).contains(point))
            return i;
    }
    return -1;
}

QSize FileShelfWidget::sizeHint() const
{
    const int count = int(shownItems().size());
    const double height = count == 0 ? MediaUI::kLabelHeight + kShelfGap + kHintHeight : tileRect(count - 1).bottom();
    // Room for the last column's remove button, which reaches out of its tile.
    return QSize(int(width() + (m_inNotch ? 4 : 0)), int(std::ceil(height)));
}

void FileShelfWidget::follow()
{
    if (m_clear) {
        m_clear->setVisible(!m_store.items().isEmpty());
        m_clear->resize(m_clear->sizeHint().width(), int(MediaUI::kLabelHeight + 6));
        m_clear->move(int(width()) - m_clear->width(), -3);
    }
    // The tiles moved under a still pointer: the next move says which it is.
    m_hovered = -1;
    m_pressed = -1;
    updateGeometry();
    resize(sizeHint());
    update();
    Q_EMIT contentChanged();
}

void FileShelfWidget::setHovered(int index)
{
    if (index == m_hovered)
        return;
    m_hovered = index;
    update();
    // The notch draws this widget as a picture: the brighter tile and its
    // remove button show once it is drawn again.
    Q_EMIT contentChanged();
}

void FileShelfWidget::mousePressEvent(QMouseEvent* event)
{
    m_pressed = m_inNotch && event->button() == Qt::LeftButton ? tileAt(event->position()) : -1;
    m_pressedRemove
        = m_pressed >= 0 && m_pressed == m_hovered && removeButtonRect(m_pressed).contains(event->position());
    m_pressPoint = event->position();
    // A press on a tile is taken, so its moves (a drag) and release come
    // here too.
    event->setAccepted(m_pressed >= 0);
}

void FileShelfWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_inNotch)
        return;
    if (!(event->buttons() & Qt::LeftButton)) {
        setHovered(tileAt(event->position()));
        return;
    }
    if (m_pressed < 0 || m_pressedRemove
        || (event->position() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    const ShelfItem item = shownItems().value(m_pressed);
    m_pressed = -1;
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData(m_store, item));
    drag->exec(Qt::CopyAction);
}

void FileShelfWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A single click opens nothing; only the remove button acts on one.
    const int pressed = m_pressed;
    const bool onRemove = m_pressedRemove && removeButtonRect(pressed).contains(event->position());
    m_pressed = -1;
    m_pressedRemove = false;
    if (pressed >= 0 && onRemove)
        m_store.remove(shownItems().value(pressed).id);
}

void FileShelfWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int index = m_inNotch && event->button() == Qt::LeftButton ? tileAt(event->position()) : -1;
    const bool onRemove = index >= 0 && index == m_hovered && removeButtonRect(index).contains(event->position());
    event->setAccepted(index >= 0);
    if (index >= 0 && !onRemove)
        m_store.open(shownItems().value(index));
}

void FileShelfWidget::leaveEvent(QEvent* event)
{
    WidgetView::leaveEvent(event);
    setHovered(-1);
}

QMenu* FileShelfWidget::contextMenu(int index, QWidget* parent)
{
    const QList<ShelfItem> shown = shownItems();
    if (!m_inNotch || index < 0 || index >= shown.size())
        return nullptr;
    // The menu acts on the item it was opened for, wherever the shelf has
    // moved it since; an item gone meanwhile is left alone.
    const QUuid id = shown.at(index).id;
    const auto act = [this, id](void (FileShelfStore::*action)(const ShelfItem&)) {
        for (const ShelfItem& item : m_store.items()) {
            if (item.id == id) {
                (m_store.*action)(item);
                return;
            }
        }
    };
    auto* menu = new QMenu(parent);
    connect(menu->addAction(QStringLiteral("Open")), &QAction::triggered, this, [act] { act(&FileShelfStore::open); });
    connect(menu->addAction(QStringLiteral("Show in File Manager")), &QAction::triggered, this,
        [act] { act(&FileShelfStore::reveal); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Remove from Shelf")), &QAction::triggered, this,
        [this, id] { m_store.remove(id); });
    return menu;
}

void FileShelfWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = contextMenu(tileAt(event->pos()), nullptr))
        MediaUI::popUp(menu, this, event->globalPos());
}

bool FileShelfWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_inNotch) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = tileAt(help->pos());
        if (index < 0)
            return WidgetView::event(event);
        const bool onRemove = index == m_hovered && removeButtonRect(index).contains(help->pos());
        // No widget to follow: in the notch this one is drawn as a picture
        // and never on screen itself.
        QToolTip::showText(
            help->globalPos(), onRemove ? QStringLiteral("Remove from shelf") : shownItems().value(index).name);
        return true;
    }
    return WidgetView::event(event);
}

void FileShelfWidget::paintTile(QPainter& painter, const ShelfItem& item, int index)
{
    const QRectF tile = tileRect(index);
    const bool hovered = m_inNotch && index == m_hovered;
    QPainterPath background;
    background.addRoundedRect(tile, 10, 10);
    painter.fillPath(background, MediaUI::faded(Qt::white, hovered ? 0.09 : 0.035));

    const QFont nameFont = Fonts::font(10, QFont::Medium, Fonts::Design::rounded);
    const QFontMetricsF metrics(nameFont);
    // The picture and the name, centred in the tile as one block.
    const double top = tile.top() + (tile.height() - kPicture - 4 - metrics.height()) / 2;
    const QRectF picture(tile.center().x() - kPicture / 2, top, kPicture, kPicture);
    const QImage thumbnail = m_store.thumbnail(item);
    if (!thumbnail.isNull()) {
        const QSizeF fitted = QSizeF(thumbnail.size()).scaled(picture.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(picture.center().x() - fitted.width() / 2, picture.center().y() - fitted.height() / 2,
                              fitted.width(), fitted.height()),
            thumbnail);
    } else {
        Icons::paint(painter, picture.adjusted(9, 9, -9, -9), QStringLiteral("doc"), m_palette.textAt(0.6, true));
    }
    painter.setFont(nameFont);
    painter.setPen(m_palette.textAt(0.75));
    const double nameWidth = 58;
    painter.drawText(QRectF(tile.center().x() - nameWidth / 2, picture.bottom() + 4, nameWidth, metrics.height()),
        Qt::AlignHCenter | Qt::AlignTop, metrics.elidedText(item.name, Qt::ElideMiddle, nameWidth));

    if (!hovered)
        return;
    const QRectF button = removeButtonRect(index);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0.25f, 0.25f, 0.25f));
    painter.drawEllipse(button);
    Icons::paint(painter, button.adjusted(4, 4, -4, -4), QStringLiteral("xmark"), MediaUI::faded(Qt::white, 0.85));
}

void FileShelfWidget::paintEmptyHint(QPainter& painter)
{
    const QRectF hint(0.5, MediaUI::kLabelHeight + kShelfGap + 0.5, width() - 1, kHintHeight - 1);
    QPen dashed(MediaUI::faded(m_palette.text, 0.16), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setDashPattern({4, 4});
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(hint, 14, 14);
    const double top = hint.top() + 14;
    Icons::paint(painter, QRectF(width() / 2 - 10, top, 20, 20), QStringLiteral("tray.and.arrow.down"),
        MediaUI::faded(m_palette.accent, 0.9));
    painter.setFont(Fonts::font(13, QFont::Medium, Fonts::Design::rounded));
    painter.setPen(m_palette.textAt(0.75));
    painter.drawText(QRectF(0, top + 26, width(), 18), Qt::AlignCenter, QStringLiteral("Drop files here"));
    painter.setFont(Fonts::font(11, QFont::Normal, Fonts::Design::rounded));
    painter.setPen(m_palette.textAt(0.4));
    painter.drawText(
        QRectF(0, top + 48, width(), 14), Qt::AlignCenter, QStringLiteral("Park them, then drag them anywhere"));
}

void FileShelfWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    MediaUI::paintLabel(painter, QPointF(0, 0), QStringLiteral("Shelf"), m_palette);
    const QList<ShelfItem> shown = shownItems();
    if (shown.isEmpty()) {
        paintEmptyHint(painter);
        return;
    }
    for (int i = 0; i < shown.size(); ++i)
        paintTile(painter, shown.at(i), i);
}
