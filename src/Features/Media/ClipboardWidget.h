#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

class ClipboardStore;
class Clock;
class PreferencesStore;
class QMenu;
class QMouseEvent;
struct ClipItem;

// The newest clipboard entries as compact rows: an icon or thumbnail, the
// entry's one-line text and its age ("Copied" for a moment after it was
// copied again). Three rows on the desktop, six in the notch. In the notch
// the rows are live: the row under the pointer brightens and offers a
// remove button in place of its age, a click copies the entry again, and a
// right click offers Copy and Remove. The desktop column takes no pointer.
class ClipboardWidget : public WidgetView
{
    Q_OBJECT
public:
    ClipboardWidget(
        const Palette& palette, bool inNotch, ClipboardStore& store, Clock& clock, QWidget* parent = nullptr);

    // While the history is on: something saved, or the notch (which then
    // shows how to fill it).
    static bool hasContent(const ClipboardStore& store, const PreferencesStore& prefs);

    int shownCount() const;
    // "4 more" in the notch when entries are left out; empty otherwise.
    QString moreText() const;
    // The row under a point, or -1.
    int rowAt(const QPointF& point) const;
    // The row under the pointer (notch only), or -1.
    int hoveredRow() const { return m_hovered; }
    // Where the hovered row's remove button sits.
    QRectF removeButtonRect(int row) const;
    // The row's menu: "Copy" and "Remove"; null on the desktop or for no row.
    QMenu* contextMenu(int row, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kNotchWidth = 280;
    static constexpr int kDesktopWidth = 260;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void follow();
    void setHovered(int row);
    double rowTop(int index) const;
    double rowHeight() const { return m_inNotch ? 34 : 30; }
    void paintRow(QPainter& painter, const ClipItem& item, const QRectF& row, bool hovered);

    Palette m_palette;
    bool m_inNotch;
    ClipboardStore& m_store;
    Clock& m_clock;
    int m_hovered = -1;
};
