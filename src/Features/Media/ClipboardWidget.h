#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

class ClipboardStore;
class Clock;
class PreferencesStore;
class QMouseEvent;
struct ClipItem;

// The newest clipboard entries as compact rows: an icon or thumbnail, the
// entry's one-line text and its age ("Copied" for a moment after it was
// copied again). Three rows on the desktop, six in the notch, where a click
// on a row copies the entry again.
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kNotchWidth = 280;
    static constexpr int kDesktopWidth = 260;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void follow();
    double rowTop(int index) const;
    double rowHeight() const { return m_inNotch ? 34 : 30; }
    void paintRow(QPainter& painter, const ClipItem& item, const QRectF& row);

    Palette m_palette;
    bool m_inNotch;
    ClipboardStore& m_store;
    Clock& m_clock;
};
