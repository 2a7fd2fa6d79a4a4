#pragma once

#include "Ui/WidgetView.h"

#include <QColor>
#include <QFont>
#include <optional>

// One line of text in one font and colour, truncated at the tail when it is
// given less room than it needs: the headlines, row labels and captions of
// the integration widgets.
class IntegrationTextLine : public WidgetView
{
    Q_OBJECT
public:
    // With a fixed width the line takes exactly that width and aligns its
    // text inside it; otherwise it is as wide as its text.
    IntegrationTextLine(const QString& text, const QFont& font, const QColor& colour,
        std::optional<int> fixedWidth = std::nullopt, Qt::Alignment alignment = Qt::AlignLeft,
        QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QColor colour() const { return m_colour; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_colour;
    std::optional<int> m_fixedWidth;
    Qt::Alignment m_alignment;
};
