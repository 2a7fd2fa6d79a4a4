#pragma once

#include "Ui/Palette.h"

#include <QAbstractButton>

// The everyday widgets' buttons, shown only in the notch panel (the desktop
// lets clicks pass through): a capsule with a label and an optional leading
// symbol ("Allow access", "Open Settings", "Look it up"), or a round
// symbol-only button (the sticky note's edit button). Only the drawn shape
// takes clicks.
class EverydayButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Shape { capsule, circle };

    EverydayButton(
        Shape shape, const QString& symbol, const QString& label, const Palette& palette, QWidget* parent = nullptr);

    Shape shape() const { return m_shape; }
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kCircleSide = 26;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    Shape m_shape;
    QString m_symbol;
    Palette m_palette;
};
