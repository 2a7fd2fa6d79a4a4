#pragma once

#include <QAbstractButton>

class QPainter;

// What the compact media buttons share: a shape that alone takes clicks
// (a disc or a capsule), a hover state that brightens them, and a press that
// shrinks them a little and fades them.
class NotchButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit NotchButton(QWidget* parent = nullptr);

    bool isHovering() const { return m_hovering; }

protected:
    // Scales the painter about the centre while pressed; call first in
    // paintEvent.
    void applyPress(QPainter& painter) const;
    bool hitButton(const QPoint& position) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovering = false;
};
