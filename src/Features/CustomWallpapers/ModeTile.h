#pragma once

#include <QAbstractButton>
#include <functional>

class QPainter;
class QPalette;
class QRectF;

// One background mode of the "Other backgrounds" card: a small swatch, the
// mode's title and, while it is the mode in use, a check mark on an accent
// tint. The whole tile takes clicks.
class ModeTile : public QAbstractButton
{
    Q_OBJECT
public:
    using Swatch = std::function<void(QPainter& painter, const QRectF& rect, const QPalette& palette)>;

    ModeTile(const QString& title, Swatch swatch, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setSwatch(Swatch swatch);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Swatch m_swatch;
    bool m_selected = false;
};
