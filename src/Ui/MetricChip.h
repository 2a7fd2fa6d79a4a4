#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

// A rounded chip of a symbol and a short figure; fills its column.
class MetricChip : public WidgetView
{
    Q_OBJECT
public:
    MetricChip(const QString& icon, const QString& text, const Palette& palette, QWidget* parent = nullptr);

    QString icon() const { return m_icon; }
    QString text() const { return m_text; }
    // A new figure for the same symbol.
    void setText(const QString& text);

    static QFont textFont();
    static constexpr int kHeight = 38;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    QString m_text;
    Palette m_palette;
};
