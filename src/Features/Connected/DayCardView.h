#pragma once

#include "Features/Connected/DayCardPainter.h"

#include <QWidget>
#include <functional>

// The day card drawn at a scale, with rounded corners and a soft shadow:
// the window's live preview of what an export will hold.
class DayCardView : public QWidget
{
    Q_OBJECT
public:
    DayCardView(double scale, std::function<FramingSettings()> framing, QWidget* parent = nullptr);

    void setCard(const DayCardData& data, DayCardPainter::Options options);
    const DayCardPainter::Layout& lastLayout() const { return m_layout; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_scale;
    std::function<FramingSettings()> m_framing;
    DayCardData m_data;
    DayCardPainter::Options m_options;
    DayCardPainter::Layout m_layout;
};
