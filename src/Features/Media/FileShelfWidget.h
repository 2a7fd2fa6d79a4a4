#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QPointF>

class FileShelfStore;
class NotchPillButton;
class PreferencesStore;
class QMimeData;
class QMouseEvent;
struct ShelfItem;

// The parked files as a grid of tiles with their names. In the notch a tile
// can be dragged out (as a file list any application takes), clicked to
// open, and the shelf cleared; an empty shelf there shows where to drop.
// The desktop column takes no clicks and shows the tiles only.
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

    int tileAt(const QPointF& point) const;
    NotchPillButton* clearButton() const { return m_clear; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void follow();
    QRectF tileRect(int index) const;
    double width() const;

    Palette m_palette;
    bool m_inNotch;
    FileShelfStore& m_store;
    int m_columns;
    NotchPillButton* m_clear = nullptr;
    int m_pressed = -1;
    QPointF m_pressPoint;
};
