#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A coloured square with rounded corners and a white symbol: the mark of a
// tab, a search hit or a settings row. The fill runs from the colour lifted
// 12 % toward white at the top to the colour itself at the bottom.
class IconTile : public QWidget
{
    Q_OBJECT
public:
    IconTile(const QString& symbol, const QColor& color, int size, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QColor color() const { return m_color; }
    void setSymbol(const QString& symbol, const QColor& color);

    QSize sizeHint() const override { return QSize(m_size, m_size); }

    // Draws a tile into rect (square), for views that paint their own rows.
    static void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QColor m_color;
    int m_size;
};
