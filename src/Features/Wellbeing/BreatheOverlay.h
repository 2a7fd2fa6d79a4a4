#pragma once

#include <QImage>
#include <QWidget>

class BreatheSession;

// One screen of the breathing exercise: a dimmed backdrop and, on the
// screen under the pointer, the rosette that opens with each breath in, the
// phase label, six dots and the way out. A click anywhere or Escape ends
// the session early. The petals add their light where they overlap.
class BreatheOverlay : public QWidget
{
    Q_OBJECT
public:
    BreatheOverlay(BreatheSession& session, bool showsGuide, QWidget* parent = nullptr);

    bool showsGuide() const { return m_guide; }

    // The rosette alone, at openness 0...1, filling the square box.
    static void paintRosette(QPainter& painter, const QRectF& box, double openness);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    BreatheSession& m_session;
    bool m_guide;
    QImage m_backdrop;
};
