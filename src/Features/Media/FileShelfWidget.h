#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QPointF>

class FileShelfStore;
class NotchPillButton;
class PreferencesStore;
class QMenu;
class QMimeData;
class QMouseEvent;
struct ShelfItem;

// The parked files as a grid of tiles with their names: the newest twelve
// in the notch, eight on the desktop. In the notch a tile answers as files
// do in a file manager: a double click opens it, it can be dragged out (as a
// file list any application takes), its menu offers Open, Show in File
// Manager and Remove from Shelf, the pointer over it shows its name and a
// remove button in its corner, and the shelf can be cleared; a single click
// does nothing. An empty shelf shows where to drop. The desktop column
// takes no clicks and shows the tiles only.
class FileShelfWidget : public WidgetView
{
    Q_OBJECT
public:
    FileShelfWidget(
        const Palette& palette, bool inNotch, FileShelfStore& store, int columns, QWidget* parent = nullptr);

    // Files on the shelf, or the notch (which shows the drop hint).
    static bool hasContent(const FileShelfStore& store, const PreferencesStore& prefs);
    // What dragging an item out carries: its file as text/uri-list; nothing
    // when the file is gone.
    static QMimeData* dragData(const FileShelfStore& store, const ShelfItem& item);

    // The items on tiles, in shelf order.
    QList<ShelfItem> shownItems() const;
    // The tile under a point, or -1.
    int tileAt(const QPointF& point) const;
    QRectF tileRect(int index) const;
    // Where the hovered tile's remove button sits.
    QRectF removeButtonRect(int index) const;
    // The tile under the pointer (notch only), or -1.
    int hoveredTile() const { return m_hovered; }
    // The tile's menu; null on the desktop or for no tile.
    QMenu* contextMenu(int index, QWidget* parent);
    NotchPillButton* clearButton() const { return m_clear; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr double kTileWidth = 62;
    static constexpr double kTileHeight = 66;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void follow();
    void setHovered(int index);
    double width() const;
    void paintTile(QPainter& painter, const ShelfItem& item, int index);
    void paintEmptyHint(QPainter& painter);

    Palette m_palette;
    bool m_inNotch;
    FileShelfStore& m_store;
    int m_columns;
    NotchPillButton* m_clear = nullptr;
    int m_hovered = -1;
    // The tile a press landed on, and whether on its remove button.
    int m_pressed = -1;
    bool m_pressedRemove = false;
    QPointF m_pressPoint;
};
