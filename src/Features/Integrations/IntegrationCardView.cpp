/*
 * Lays out and paints a stack of single-line rows on a rounded face. setRows is the entry point
 * for new content; sizeHint and paintEvent both take their heights from rowHeight, so the space
 * asked for matches the space drawn. A row's style alone decides its font, its opacity and whether
 * it has an icon column.
 */
#include "Features/Integrations/IntegrationCardView.h"

#include "Features/Integrations/ServiceWidgetTexts.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "Ui/ColorHelpers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
constexpr double kCardViewRadius = 12;
constexpr int kIconPixels = 14; // a 13-point symbol
constexpr double kIconOpacity = 0.55;

bool hasIcon(IntegrationCardView::Row::Style style)
{
    using Style = IntegrationCardView::Row::Style;
    return style == Style::line || style == Style::figure;
}

} // namespace

IntegrationCardView::IntegrationCardView(const Palette& palette, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
{
    // Fills its column of the card grid.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void IntegrationCardView::setRows(const QList<Row>& rows)
{
    // A refresh may bring the same rows again; stopping here spares a relayout, a repaint and a
    // signal.
    if (rows == m_rows)
        return;
    m_rows = rows;
    // The vertical policy is Fixed, so the height follows sizeHint and the layout must be told
    // that it may have changed.
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

QFont IntegrationCardView::font(Row::Style style)
{
    using Design = Fonts::Design;
    switch (style) {
    case Row::Style::title:
        return Fonts::font(14, QFont::Medium, Design::rounded);
    case Row::Style::subtitle:
        return Fonts::font(12, QFont::Normal, Design::rounded);
    case Row::Style::line:
        // Equal digit widths keep the text from shifting sideways when a number changes.
        return Fonts::withMonospacedDigits(Fonts::font(14, QFont::Normal, Design::rounded));
    case Row::Style::figure:
        return Fonts::withMonospacedDigits(Fonts::font(15, QFont::DemiBold, Design::rounded));
    case Row::Style::change:
        return Fonts::withMonospacedDigits(Fonts::font(11, QFont::Normal, Design::rounded));
    case Row::Style::attribution:
        return Fonts::font(10, QFont::Normal, Design::rounded);
    }
    return Fonts::font(14);
}

double IntegrationCardView::opacity(Row::Style style)
{
    switch (style) {
    case Row::Style::title:
        return 0.88;
    case Row::Style::subtitle:
        return 0.55;
    case Row::Style::line:
        return 0.85;
    case Row::Style::figure:
        return 0.9;
    case Row::Style::change:
        return 0.45;
    case Row::Style::attribution:
        return 0.38;
    }
    return 1;
}

int IntegrationCardView::rowHeight(Row::Style style)
{
    const int text = QFontMetrics(font(style)).height();
    // An icon row is never lower than its 14-pixel symbol, even when the font's line is shorter.
    return hasIcon(style) ? std::max(text, kIconPixels) : text;
}

QSize IntegrationCardView::sizeHint() const
{
    // Without this case the sum below would give 24 - 8 = 16 for no rows. Three rows 20 high give
    // 24 + 16 + 60 = 100.
    if (m_rows.isEmpty())
        return QSize(0, 0);
    int height = 2 * kInsetY + kRowSpacing * int(m_rows.size() - 1);
    for (const Row& row : m_rows)
        height += rowHeight(row.style);
    return QSize(kWidth, height);
}

void IntegrationCardView::paintEvent(QPaintEvent*)
{
    if (m_rows.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath face;
    face.addRoundedRect(QRectF(rect()), kCardViewRadius, kCardViewRadius);
    painter.fillPath(face, m_palette.cardFill);

    const int innerWidth = std::max(width() - 2 * kInsetX, 0);
    int y = kInsetY;
    for (const Row& row : std::as_const(m_rows)) {
        const int height = rowHeight(row.style);
        int x = kInsetX;
        int textWidth = innerWidth;
        if (hasIcon(row.style)) {
            const double middle = y + height / 2.0;
            // The symbol is centred in the row: a row 20 high at y = 12 has its middle at 22 and
            // the symbol from 15 to 29.
            Icons::paint(painter, QRectF(x, middle - kIconPixels / 2.0, kIconColumn, kIconPixels), row.icon,
                ColorHelpers::faded(m_palette.text, kIconOpacity));
            x += kIconColumn + kIconGap;
            // At a width of 240 the text gets 212 - 18 - 8 = 186; a card too narrow for its icon
            // column gets 0, not a negative width.
            textWidth = std::max(innerWidth - kIconColumn - kIconGap, 0);
        }
        const QFont rowFont = font(row.style);
        painter.setFont(rowFont);
        painter.setPen(ColorHelpers::faded(m_palette.text, opacity(row.style)));
        const QString shown
            = QFontMetrics(rowFont).elidedText(ServiceWidgetTexts::singleLine(row.text), Qt::ElideRight, textWidth);
        painter.drawText(QRect(x, y, textWidth, height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        y += height + kRowSpacing;
    }
}
