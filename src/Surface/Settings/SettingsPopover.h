#pragma once

#include <QWidget>

class QVBoxLayout;

// A small panel that opens over the settings window from one of its
// controls, drawn as a kit card with an arrow pointing at that control:
// above it when there is room on the screen, else below. Clicking outside
// closes it; it is deleted when closed and goes with its owner.
//
// Its outline is a window mask rather than a transparent window, so the
// corners stay clean on a desktop without a compositing manager.
class SettingsPopover : public QWidget
{
    Q_OBJECT
public:
    static constexpr int arrowHeight = 7;
    static constexpr int radius = 10;

    explicit SettingsPopover(QWidget* owner);

    // The content, padded by `inset` on every side, in a card `width` wide.
    void setContent(QWidget* content, int inset, int width);
    // Places the popover against `anchor` and shows it.
    void showPointingAt(const QWidget* anchor);
    // Whether it sits above its control, its arrow on its bottom edge.
    bool pointsDown() const { return m_pointsDown; }
    // The arrow's tip, from the popover's left edge.
    double arrowX() const { return m_arrowX; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The height the content needs at the popover's own width.
    void fitHeight();

    QPainterPath outline() const;

    QVBoxLayout* m_layout;
    bool m_pointsDown = true;
    double m_arrowX = 0;
};
