#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QList>

// The face the integration summary cards share: a rounded card filled with
// the palette's card fill, holding one-line rows stacked 8 pt apart inside
// 12 pt (top, bottom) and 14 pt (left, right) insets. The card takes the
// whole width it is given and cuts long texts with a trailing ellipsis.
// Without rows it takes no room and draws nothing, not even its face.
class IntegrationCardView : public WidgetView
{
    Q_OBJECT
public:
    struct Row {
        enum class Style {
            title, // 14 pt medium, text at 0.88
            subtitle, // 12 pt regular, text at 0.55
            line, // 13 pt symbol at 0.55 in an 18 pt column, 14 pt regular text at 0.85
            figure, // the same symbol, 15 pt semibold text at 0.9
            change, // 11 pt regular, text at 0.45
            attribution, // 10 pt regular, text at 0.38
        };
        Style style = Style::line;
        QString icon; // line and figure rows only
        QString text;
        bool operator==(const Row&) const = default;
    };

    explicit IntegrationCardView(const Palette& palette, QWidget* parent = nullptr);

    const QList<Row>& rows() const { return m_rows; }
    // Emits contentChanged() only when the rows differ.
    void setRows(const QList<Row>& rows);
    bool isEmpty() const { return m_rows.isEmpty(); }

    static QFont font(Row::Style style);
    static double opacity(Row::Style style);
    static int rowHeight(Row::Style style);

    // Cards always sit in 240 pt card columns (the desktop's card rows, the
    // notch panel, the card widgets); the slots that hold them take the
    // card's own width, so that is the width it asks for.
    static constexpr int kWidth = 240;
    static constexpr int kInsetX = 14;
    static constexpr int kInsetY = 12;
    static constexpr int kRowSpacing = 8;
    static constexpr int kIconColumn = 18;
    static constexpr int kIconGap = 8;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Palette m_palette;
    QList<Row> m_rows;
};
