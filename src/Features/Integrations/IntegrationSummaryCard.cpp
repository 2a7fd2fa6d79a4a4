/*
 * Flattens the fields into the rows that the base view shows, once, at construction.
 */
#include "Features/Integrations/IntegrationSummaryCard.h"

IntegrationSummaryCard::IntegrationSummaryCard(const Fields& fields, const Palette& palette, QWidget* parent)
    : IntegrationCardView(palette, parent)
{
    setRows(rowsFor(fields));
}

QList<IntegrationCardView::Row> IntegrationSummaryCard::rowsFor(const Fields& fields)
{
    // The title row is present even when its text is empty; a subtitle and two lines after it make
    // four rows.
    QList<Row> result {{Row::Style::title, QString(), fields.title}};
    if (fields.subtitle)
        result.append({Row::Style::subtitle, QString(), *fields.subtitle});
    for (const ServiceWidgetTexts::Chip& line : fields.lines)
        result.append({Row::Style::line, line.icon, line.text});
    return result;
}
