/*
 * Turns a coin's fields into the ordered rows that the base card view is given.
 */
#include "Features/Integrations/CryptoPriceCard.h"

CryptoPriceCard::CryptoPriceCard(const Fields& fields, const Palette& palette, QWidget* parent)
    : IntegrationCardView(palette, parent)
{
    setRows(rowsFor(fields));
}

// Static, so the constructor can hand over the rows and they can also be worked out without a
// widget.
QList<IntegrationCardView::Row> CryptoPriceCard::rowsFor(const Fields& fields)
{
    QList<Row> result {
        {Row::Style::title, QString(), fields.coinName},
        {Row::Style::figure, QStringLiteral("bitcoinsign.circle"), fields.priceText},
    };
    // An empty change text is no change row, not an empty gap.
    if (fields.changeText && !fields.changeText->isEmpty())
        result.append({Row::Style::change, QString(), *fields.changeText});
    return result;
}
