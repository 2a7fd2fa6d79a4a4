#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

// The small upper-case caption at the head of a block.
class SectionLabel : public WidgetView
{
    Q_OBJECT
public:
    SectionLabel(const QString& title, const Palette& palette, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    static QFont labelFont();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text; // upper-cased
    Palette m_palette;
};
