#pragma once

#include "Ui/Palette.h"

#include <QAbstractButton>

// The storage widget's buttons in the notch panel: a capsule with a symbol
// and a label (the settings button), or a round symbol-only button (eject).
// Only the drawn shape takes clicks.
class StorageWidgetButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Shape { capsule, circle };

    StorageWidgetButton(
        Shape shape, const QString& symbol, const QString& label, const Palette& palette, QWidget* parent = nullptr);

    Shape shape() const { return m_shape; }
    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QFont labelFont();
    static constexpr int kCircleSize = 24;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    Shape m_shape;
    QString m_symbol;
    Palette m_palette;
};
